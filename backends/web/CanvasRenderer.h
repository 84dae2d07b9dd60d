#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/ui/DrawList.h"

namespace Engine::Web {

// Draws the frame's draw list on the page's 2D canvas through our canvas script
// (library_streamer.js). Labels are laid out by the script once per change and kept there by
// their cache id; an unchanged label is only drawn again, never measured or laid out again.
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
        bool wrap = false;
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

    std::int64_t _frame = 0;
    std::uint64_t _layouts = 0;
    int _nextGlyph = 1;
    std::unordered_map<std::uint64_t, Label> _labels;
    std::unordered_map<std::uint64_t, Glyph> _glyphs;  // by a hash of the glyph's bytes
};

}  // namespace Engine::Web
