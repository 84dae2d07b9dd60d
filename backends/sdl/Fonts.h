#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/TextLayout.h"

typedef struct _TTF_Font TTF_Font;
typedef struct _FcConfig FcConfig;

namespace Engine::Sdl {

using Face = TextFace;

// The game's three faces, found through fontconfig, opened at each pixel size on first use.
// DejaVu Sans carries the texts; Noto Color Emoji the icons and the emoji inside texts. They
// measure texts for the engine's layout; SDL_ttf must have started.
class Fonts : public TextMeasurer {
public:
    Fonts();
    ~Fonts() override;
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Null when the face is missing (the game still runs: texts fall back to the regular face,
    // and with no face at all nothing is written).
    TTF_Font* Get(Face face, int pixelSize);
    // The emoji face has one fixed bitmap size; callers scale its glyphs themselves.
    TTF_Font* Emoji() { return Get(Face::Emoji, 0); }
    bool Provides(Face face, int pixelSize, char32_t codepoint);
    const std::string& Path(Face face) const { return _paths[static_cast<int>(face)]; }
    // The font that writes `face` at that size: a missing bold face writes with the regular one.
    TTF_Font* Writing(Face face, int pixelSize);

    bool LineMetrics(int px, int& height, int& skip) override;
    bool HasGlyph(TextFace face, int px, char32_t cp) override;
    int Width(TextFace face, int px, std::string_view text) override;

    // Where fontconfig finds `family` (with `style`), or empty when it only offers a substitute.
    static std::string Find(const std::string& family, const std::string& style);
    static std::string Find(FcConfig* config, const std::string& family, const std::string& style);

private:
    struct Opened {
        Face face;
        int size;
        TTF_Font* font;
    };
    std::string _paths[3];
    std::vector<Opened> _open;
    std::string _scratch;  // SDL_ttf reads texts ending in a zero byte
};

}  // namespace Engine::Sdl
