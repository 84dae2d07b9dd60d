#pragma once
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/Rect.h"
#include "engine/ui/DrawList.h"

namespace Engine::Sdl {

// What the window shows now, as a summary of the draw list that made it: a frame whose list
// matches it draws the same pixels, so the window need not draw or present it again. Texts
// compare by their label and its version (the version moves whenever the text or its style
// does), icons by their glyph's bytes; views into widgets are never kept.
class FrameMemo {
public:
    FrameMemo() { _shown.reserve(1024); }
    // True when `list` on an output of that size looks exactly like what was last remembered.
    bool Same(const DrawList& list, int width, int height) const;
    // Keeps `list` as what the window now shows (no allocation once the memo has grown).
    void Remember(const DrawList& list, int width, int height);
    // The window's pixels are no longer known (exposed, resized, refocused): draw the next frame.
    void Forget() { _valid = false; }

private:
    struct Entry {
        DrawKind kind;
        bool wrap, clip;
        TextAlign align;
        Rect rect;
        Color color;
        float alpha, radius, fontSize;
        int caret;
        std::uint32_t runCount;
        std::uint64_t cacheId, version, glyph;
        bool operator==(const Entry&) const = default;
    };
    static Entry Of(const DrawCmd& c);
    std::vector<Entry> _shown;
    int _width = 0, _height = 0;
    bool _valid = false;
};

}  // namespace Engine::Sdl
