#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/Damage.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/TextLayout.h"

namespace Engine::Web {

// A time on the page's clock that never comes: no deadline.
inline constexpr double kNever = 1e300;

// Measures texts with the page's own fonts, through the canvas script.
class CanvasMeasurer : public TextMeasurer {
public:
    bool LineMetrics(int px, int& height, int& skip) override;
    bool HasGlyph(TextFace face, int px, char32_t cp) override;
    int Width(TextFace face, int px, std::string_view text) override;

    // Until the page's clock reads `untilMs` texts are measured as asked; past it only those
    // measured before are, and the layout being made is then incomplete (Overran) and made again
    // later from the widths kept. A step (NewStep) measures one new text at least, however late.
    void Until(double untilMs) { _until = untilMs, _overran = false; }
    void NewStep() { _fresh = 0; }
    bool Overran() const { return _overran; }

private:
    double _until = kNever;
    int _fresh = 0;
    bool _overran = false;
};

// Draws the frame's draw list on the page's 2D canvas through our canvas script
// (library_streamer.js). The canvas keeps its pixels: only what changed since the frame before is
// drawn again, clipped, and a frame that changed nothing makes no canvas call at all. Labels are
// laid out here by the engine's text layout once per change and their glyph runs kept by the
// script under their cache id; an unchanged label is only drawn again, never laid out again.
class CanvasRenderer : public TextBounds {
public:
    // `cleared`: the canvas lost its pixels (resized, its context lost): all of it is drawn.
    void Render(const DrawList& list, int width, int height, bool cleared);
    PixelRect BoundsOf(const DrawCmd& c, int height) override;
    // Lays out the list's labels and defines its icons ahead of their drawing, from command
    // `from` on, until the page's clock reads `untilMs`; returns where it stopped (the list's size
    // once it is through). The first screen's measuring is spread over several of the page's
    // tasks this way, and its drawing then finds every label ready.
    std::size_t Prepare(const DrawList& list, std::size_t from, double untilMs);
    // Whether the list brings more new text than a frame lays out in passing (a form, an ad or a
    // page coming up): such a screen is prepared over a few frames before it is drawn.
    bool BringsMuchText(const DrawList& list) const;
    // Draws what `list` changes on the canvas ahead, a few items at a time, on a picture of its own,
    // until the page's clock reads `untilMs`; true once all of it is there for this very list.
    // Render then copies that picture over instead of drawing it: the browser paints one copy in
    // the frame that shows a form over the whole menu, not every fill, label and icon under it.
    bool Stage(const DrawList& list, int width, int height, double untilMs);
    std::uint64_t StagedShows() const { return _stagedShows; }  // frames shown from such a picture

    std::uint64_t Regions() const { return _regions; }  // rectangles drawn, all frames
    // The share of the canvas the last frame drew again (0 when it changed nothing, 1 when whole).
    double LastShare() const { return _lastShare; }

    std::uint64_t LabelLayouts() const { return _layouts; }  // how many times a label was laid out

private:
    // What a label's layout is made from: the same key, the same layout.
    struct LabelKey {
        std::uint64_t version = 0;
        int boxW = -1, boxH = -1, px = 0;
        std::uint32_t rgb = 0;
        int caret = -2;
        bool caretShown = true, wrap = false, clip = false;
        TextAlign align = TextAlign::MiddleCenter;
        bool operator==(const LabelKey&) const = default;
    };
    struct Label {
        LabelKey key;
        int w = 0, h = 0;       // laid out, in pixels
        bool pictured = false;  // its picture is made (drawn or prepared) since it was laid out
        std::int64_t lastUsed = 0;
    };
    struct Glyph {
        std::string text;
        int id;
        std::int64_t lastUsed;
        float readyW = -1, readyH = -1;  // the size it was last set at, on screen or ahead
        // A scaled icon is drawn as its picture at its canvas's size: that is the size it is set at.
        bool ReadyFor(const DrawCmd& c) const;
        void SetFor(const DrawCmd& c);
    };
    static LabelKey KeyOf(const DrawCmd& c);
    // The label's layout, made now unless its words cannot all be measured before `untilMs`
    // (then null, and nothing of it changed).
    Label* LaidOut(const DrawCmd& c, double untilMs);
    // Draws every item of `list` that shows in `r` (all of them when `shows` is null), clipped to it.
    void DrawRegion(const DrawList& list, const PixelRect& r, int height,
                    const std::vector<std::uint8_t>* shows);
    // One item of a region; true when it put something on the canvas.
    bool DrawItem(const DrawCmd& c, int height, bool touches);
    bool StagedFor(const DrawList& list, int width, int height);
    Label& LabelFor(const DrawCmd& c);
    void DrawText(const DrawCmd& c, int height);
    void DrawIcon(const DrawCmd& c, int height);
    Glyph& GlyphFor(const DrawCmd& c);  // the icon, defined in the canvas script once
    void Sweep();

    FrameDamage _damage;
    // The screen drawn ahead: `_staged` is what the canvas shows once its picture is copied over,
    // so a list it finds no change in shows exactly the picture.
    FrameDamage _staged;
    std::vector<PixelRect> _stageRects;
    bool _staging = false, _stageDone = false;
    int _stageW = 0, _stageH = 0;
    std::size_t _stageRect = 0, _stageItem = 0;  // where the drawing ahead goes on
    std::uint64_t _stagedShows = 0;
    std::uint64_t _regions = 0;
    double _lastShare = 0;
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
