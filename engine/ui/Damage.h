#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/Rect.h"
#include "engine/ui/DrawList.h"

namespace Engine {

// Whole pixels of the output, origin at the top left, y down; x1 and y1 are past the last pixel.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    long long Area() const { return Empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool Touches(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool Contains(const PixelRect& o) const {
        return o.Empty() || (x0 <= o.x0 && y0 <= o.y0 && o.x1 <= x1 && o.y1 <= y1);
    }
    PixelRect Intersect(const PixelRect& o) const;
    PixelRect Union(const PixelRect& o) const;
    bool operator==(const PixelRect&) const = default;
};

// What only a backend knows of a label: where its laid-out text lands on the output.
class TextBounds {
public:
    virtual ~TextBounds() = default;
    // The pixels the text command `c` can touch (before any clip), on an output `height` high.
    virtual PixelRect BoundsOf(const DrawCmd& c, int height) = 0;
};

// What the output shows, as a summary of the draw list that made it, and what a new frame's list
// changes on it: the old and new bounds of every item that changed, appeared or went, merged into
// a few rectangles. A change wholly under an opaque item that stays as it was, in front of it in
// both lists, shows nowhere and damages nothing: the HUD's pulse behind an open page costs no
// drawing. Drawing every item that touches those rectangles, in order and clipped to
// them, onto the pixels kept from the last frame gives exactly the full frame. Views into widgets
// are never kept: texts compare by their label and its version, icons by their glyph's bytes.
class FrameDamage {
public:
    FrameDamage();

    // Compares `list` on an output of that size with what is on show. Afterwards Rects() holds
    // the damaged region (empty when nothing changed) and Full() says whether all of it must be
    // drawn: nothing known on show, a new size, or a region that is most of the screen.
    void Compare(const DrawList& list, int width, int height, TextBounds& text);
    bool Changed() const { return !_rects.empty(); }
    bool Full() const { return _full; }
    const std::vector<PixelRect>& Rects() const { return _rects; }
    // The pixels each command of the compared list can touch, clips included, in list order.
    const std::vector<PixelRect>& Bounds() const { return _boundsOfNext; }
    // Which commands of the compared list show in `region` (1) and which need not be drawn there
    // (0): those that miss it, or that an opaque item drawn after them covers there, as a page
    // covers the HUD behind it. Clips are always 1. Valid until the next call. Only the items
    // before `end` are looked at (and only they can hide others): a layer of what lies under a
    // change must not leave out what a change above it covers now.
    const std::vector<std::uint8_t>& ShownIn(const PixelRect& region, std::size_t end = SIZE_MAX) const;

    // What lies under the changes of a region, kept as a picture by the backend between frames:
    // the HUD under its pulsing stream control, the card under a ticking clock. The items before
    // `below` are drawn once into the layer's picture (over all of `rect`, from the backdrop up,
    // when `fresh`); the region is then that picture's copy with the items from `below` on drawn
    // over it, exactly what drawing it from the backdrop up gives.
    struct LayerUse {
        int slot = -1;  // the backend's picture to use, or -1: draw the region from the backdrop up
        std::size_t below = 0;
        PixelRect rect;  // what the picture holds; contains the region
        bool fresh = false;
    };
    // The layer for `region` of the compared list, remembering it for the next frames (call
    // between Compare and Shown). No allocation once the layers have grown.
    LayerUse LayerFor(const PixelRect& region);
    // The backend could not make the picture of `slot`: it is not used again until made anew.
    void DropLayer(int slot);
    std::uint64_t LayersMade() const { return _layersMade; }  // pictures drawn anew, all frames
    std::uint64_t LayersKept() const { return _layersKept; }  // regions drawn over a kept one
    // The index of the first item that changed in `region` (the list's size when none did).
    std::size_t FirstChangeIn(const PixelRect& region) const;

    // The compared list is now on show (no allocation once the memo has grown).
    void Shown();
    // The output's pixels are no longer known (exposed, resized, a lost target): draw all next.
    void Forget();

    // At most this many rectangles: more are merged, the pair that grows least first.
    static constexpr std::size_t MaxRects = 6;
    // A region above this share of the screen is drawn whole: clipping would save nothing.
    static constexpr double FullShare = 0.5;
    // Pictures of what lies under changes, kept at once; and how many items a region must have
    // under its changes for a picture to pay (copying it costs about as much as one fill).
    static constexpr int MaxLayers = 4;
    static constexpr int LayerMinItems = 3;

private:
    struct Entry {
        DrawKind kind;
        bool wrap, clip;
        TextAlign align;
        Rect rect;
        Color color;
        float alpha, radius, fontSize, angle;
        int caret;
        bool caretShown;
        std::uint32_t runCount;
        std::uint64_t cacheId, version, glyph;
        PixelRect bounds;  // what it can touch, inside the clips around it
        PixelRect cover;   // what it paints over whole with an opaque colour, inside the clips
        bool operator==(const Entry&) const = default;
    };
    struct Cover {
        std::size_t after;  // hides the changes of items before this place in both lists
        PixelRect rect;
    };
    struct Change {
        std::size_t at;  // the first item of the new list drawn differently because of it
        PixelRect bounds;
    };
    struct Layer {
        PixelRect rect;
        std::size_t below = 0;
        std::vector<std::pair<std::uint32_t, Entry>> items;  // those below that touch the rect
        std::uint64_t used = 0;
        bool valid = false;
    };
    bool Holds(const Layer& l) const;
    void Fill(Layer& l, const PixelRect& rect, std::size_t below);
    Entry Of(const DrawCmd& c, const PixelRect& clip, const PixelRect& inner, int height,
             TextBounds& text) const;
    void Add(const PixelRect& r);
    bool Hidden(std::size_t i, const PixelRect& r) const;

    std::vector<Entry> _shown, _next;
    std::vector<PixelRect> _rects, _clips, _inner, _boundsOfNext;
    std::vector<Cover> _covers;
    std::vector<Change> _changes;
    std::array<Layer, MaxLayers> _layers;
    std::uint64_t _compares = 0, _layersMade = 0, _layersKept = 0;
    mutable std::vector<std::uint8_t> _shows;
    int _width = 0, _height = 0, _nextWidth = 0, _nextHeight = 0;
    bool _valid = false, _full = false;
};

// A screen rect (origin bottom left) as the whole pixels it covers on an output `height` high,
// grown by `pad` pixels on each side.
PixelRect ToPixelRect(const Rect& r, int height, int pad = 1);
// The whole pixels a screen rect covers entirely (nothing of them is left out, whatever the
// backend's smoothing of its edges).
PixelRect InnerPixelRect(const Rect& r, int height);

}  // namespace Engine
