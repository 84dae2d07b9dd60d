#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/ui/DrawList.h"
#include "engine/ui/TextLayout.h"

namespace Engine::Web {

// Measures texts with the page's own fonts, through the canvas script.
class CanvasMeasurer : public TextMeasurer {
public:
    bool LineMetrics(int px, int& height, int& skip) override;
    bool HasGlyph(TextFace face, int px, char32_t cp) override;
    int Width(TextFace face, int px, std::string_view text) override;
};

// Draws the frame's draw list on the page's 2D canvas through our canvas script
// (library_streamer.js). Labels are laid out here by the engine's text layout once per change
// and their glyph runs kept by the script under their cache id; an unchanged label is only drawn
// again, never measured or laid out again.
class CanvasRenderer {
public:
    void Render(const DrawList& list, int height);

    std::uint64_t LabelLayouts() const { return _layouts; }  // how many times a label was laid out

private:
    struct Label {
        std::uint64_t version = 0;
        int boxW = -1, boxH = -1, px = 0;
        std::uint32_t rgb = 0;
        int caret = -2;
        bool wrap = false, clip = false;
        TextAlign align = TextAlign::MiddleCenter;
        int w = 0, h = 0;  // laid out, in pixels
        std::int64_t lastUsed = 0;
    };
    struct Glyph {
        std::string text;
        int id;
        std::int64_t lastUsed;
    };
    void DrawText(const DrawCmd& c, int height);
    void DrawIcon(const DrawCmd& c, int height);
    void Sweep();

    CanvasMeasurer _measure;
    TextLayout _layout;
    LaidText _laid;
    std::int64_t _frame = 0;
    std::uint64_t _layouts = 0;
    int _nextGlyph = 1;
    std::unordered_map<std::uint64_t, Label> _labels;
    std::unordered_map<std::uint64_t, Glyph> _glyphs;  // by a hash of the glyph's bytes
};

}  // namespace Engine::Web
