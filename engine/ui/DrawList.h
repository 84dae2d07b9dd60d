#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Rect.h"

namespace Engine {

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A stretch of a label in one style. `useBase` runs take the label's own colour.
struct TextRun {
    std::string_view text;
    Color color;
    bool useBase = true;
    bool bold = false;
};

enum class DrawKind { Rect, RoundedRect, Text, Icon, PushClip, PopClip, Pixels };

// One thing to draw. Every colour is drawn with its alpha multiplied by `alpha` (the opacity of
// the groups above it). Text and icon views point into their widgets and stay valid until the
// next frame's layout.
struct DrawCmd {
    DrawKind kind = DrawKind::Rect;
    Rect rect;
    Color color;
    float alpha = 1;
    float radius = 0;  // rounded rects: corner radius in pixels
    // Text: its runs, size in pixels and layout inside `rect`. A backend caches the rendered
    // label on (cacheId, version, rect size): the version moves only when the text or its style
    // changes, so an unchanged label costs no re-render.
    const TextRun* runs = nullptr;
    std::uint32_t runCount = 0;
    float fontSize = 0;
    TextAlign align = TextAlign::MiddleCenter;
    bool wrap = false;
    bool clip = false;
    int caret = -1;  // byte offset into the runs' joined text where a caret shows, or -1
    // While a field is edited its caret blinks: in the off half it is not drawn, but the text
    // stays scrolled to it, so the name being typed does not jump back and forth.
    bool caretShown = true;
    std::uint64_t cacheId = 0;
    std::uint64_t version = 0;
    // Icon: one glyph (an emoji), drawn to fit `rect`, turned `angle` degrees anticlockwise about
    // its centre (a loading moon, a spinning record).
    std::string_view glyph;
    float angle = 0;
    // Pixels: an RGBA picture (pixelWidth x pixelHeight, top row first) stretched over `rect` (a
    // video's frame). `cacheId` names the picture's source and `version` moves when it changes;
    // the pixels stay valid until the next frame's layout.
    const std::uint8_t* pixels = nullptr;
    int pixelWidth = 0, pixelHeight = 0;
    // The scale its own transforms add to its canvas's (a pulsing button's), already in `rect`
    // and `fontSize`: a label or icon drawn at fontSize / zoom, then scaled by it, looks the same.
    float zoom = 1;
};

// The frame's drawing, backend-neutral: built by the UI, rendered by a backend, in order.
class DrawList {
public:
    DrawList() { _cmds.reserve(1024); }
    void Clear() { _cmds.clear(); }  // keeps its capacity, so steady frames allocate nothing
    DrawCmd& Add(DrawKind kind) {
        // Copied from a blank one: cheaper than clearing a command's bytes afresh every time.
        static constexpr DrawCmd kBlank{};
        _cmds.push_back(kBlank);
        _cmds.back().kind = kind;
        return _cmds.back();
    }
    const std::vector<DrawCmd>& Commands() const { return _cmds; }
    // The commands from `from` on are drawn scaled by `zoom` from their canvas's size.
    void SetZoom(std::size_t from, float zoom) {
        for (std::size_t i = from; i < _cmds.size(); ++i) _cmds[i].zoom = zoom;
    }
    std::size_t Size() const { return _cmds.size(); }

private:
    std::vector<DrawCmd> _cmds;
};

}  // namespace Engine
