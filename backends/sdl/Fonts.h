#pragma once
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;
typedef struct _FcConfig FcConfig;

namespace Engine::Sdl {

enum class Face { Regular, Bold, Emoji };

// The game's three faces, found through fontconfig, opened at each pixel size on first use.
// DejaVu Sans carries the texts; Noto Color Emoji the icons and the emoji inside texts.
class Fonts {
public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Null when the face is missing (the game still runs: texts fall back to the regular face,
    // and with no face at all nothing is written).
    TTF_Font* Get(Face face, int pixelSize);
    // The emoji face has one fixed bitmap size; callers scale its glyphs themselves.
    TTF_Font* Emoji() { return Get(Face::Emoji, 0); }
    bool Provides(Face face, int pixelSize, char32_t codepoint);
    const std::string& Path(Face face) const { return _paths[static_cast<int>(face)]; }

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
};

}  // namespace Engine::Sdl
