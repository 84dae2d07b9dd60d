#include "backends/web/CanvasRenderer.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
// The canvas script's side (library_streamer.js). Rects are in canvas pixels from the top left.
void sc_region_begin(float x, float y, float w, float h);
void sc_region_end();
void sc_fill(float x, float y, float w, float h, float r, float g, float b, float a, float radius);
void sc_clip_push(float x, float y, float w, float h);
void sc_clip_pop();
void sc_glyph_define(int id, const char* utf8, int length);
void sc_icon(int id, float x, float y, float w, float h, float r, float g, float b, float a, float zoom,
             float angle);
double sc_text_width(int face, int px, const char* utf8, int length);
// The width measured before for that text and face, or -1: it was not.
double sc_text_width_kept(int face, int px, const char* utf8, int length);
void sc_label_begin(double id, int w, int h, int lineHeight);
void sc_label_glyphs(const char* utf8, int length, int face, int px, int x, int y, float r, float g, float b,
                     float a);
void sc_label_caret(int x, int y, int w, int h, float r, float g, float b);
void sc_label_end();
void sc_label_draw(double id, float x, float y, float boxX, float boxY, float boxW, float boxH, float alpha,
                   int clip, float zoom);
void sc_label_forget(double id);
void sc_label_prepare(double id);
void sc_icon_prepare(int id, float w, float h);
// The picture a screen is drawn on ahead (Stage): made the canvas's size, drawn on instead of the
// canvas while `on`, and a rect of it copied onto the canvas.
void sc_stage_begin(int width, int height);
void sc_stage_target(int on);
void sc_stage_show(float x, float y, float w, float h);
}

namespace Engine::Web {

namespace {
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

std::uint64_t Hash(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Bottom-left screen pixels to the canvas's top-left ones.
float Top(const Rect& r, int height) { return static_cast<float>(height) - (r.y + r.h); }

// A label or icon scaled by its own transforms (a pulsing button) is drawn as its picture at its
// canvas's size, scaled: laid out and set once, not at every size it passes through.
float ZoomOf(const DrawCmd& c) { return c.zoom > 0 && std::fabs(c.zoom - 1) > 1e-4f ? c.zoom : 1.0f; }

// Where a label's laid-out text of `w` x `h` (at its canvas's size) lands in its box, scaled.
void PlaceZoomed(const DrawCmd& c, int w, int h, float zoom, int& ox, int& oy) {
    TextLayout::Place(c.align, static_cast<int>(std::lround(c.rect.w)),
                      static_cast<int>(std::lround(c.rect.h)), static_cast<int>(std::lround(w * zoom)),
                      static_cast<int>(std::lround(h * zoom)), ox, oy);
}
}  // namespace

void CanvasRenderer::Render(const DrawList& list, int width, int height, bool cleared) {
    ++_frame;
    if (cleared) _damage.Forget();
    _damage.Compare(list, width, height, *this);
    _lastShare = 0;
    if (_damage.Changed()) {
        // Drawn ahead for this very list, over exactly these rectangles: copied over as it is.
        const bool staged = _stageDone && _damage.Rects() == _stageRects && StagedFor(list, width, height);
        if (staged) ++_stagedShows;
        const bool cull = _damage.Bounds().size() == list.Size();
        for (const PixelRect& r : _damage.Rects()) {
            ++_regions;
            if (width > 0 && height > 0)
                _lastShare += static_cast<double>(r.Area()) / (static_cast<double>(width) * height);
            if (staged)
                sc_stage_show(static_cast<float>(r.x0), static_cast<float>(r.y0),
                              static_cast<float>(r.x1 - r.x0), static_cast<float>(r.y1 - r.y0));
            else
                DrawRegion(list, r, height, cull ? &_damage.ShownIn(r) : nullptr);
        }
        _damage.Shown();
    }
    // Whatever was drawn ahead shows another moment now.
    _staging = _stageDone = false;
    if (_frame % 300 == 0) Sweep();
}

void CanvasRenderer::DrawRegion(const DrawList& list, const PixelRect& r, int height,
                                const std::vector<std::uint8_t>* shows) {
    // The region starts from the backdrop; every item that shows in it is drawn again in order,
    // clipped to it, so it shows what a whole frame would.
    const auto& cmds = list.Commands();
    sc_region_begin(static_cast<float>(r.x0), static_cast<float>(r.y0), static_cast<float>(r.x1 - r.x0),
                    static_cast<float>(r.y1 - r.y0));
    for (std::size_t i = 0; i < cmds.size(); ++i) DrawItem(cmds[i], height, !shows || (*shows)[i]);
    sc_region_end();
}

bool CanvasRenderer::DrawItem(const DrawCmd& c, int height, bool touches) {
    switch (c.kind) {
        case DrawKind::Rect:
        case DrawKind::RoundedRect:
            if (!touches || c.rect.w <= 0 || c.rect.h <= 0) return false;
            sc_fill(c.rect.x, Top(c.rect, height), c.rect.w, c.rect.h, c.color.r, c.color.g, c.color.b,
                    std::clamp(c.color.a * c.alpha, 0.0f, 1.0f),
                    c.kind == DrawKind::RoundedRect ? c.radius : 0.0f);
            return true;
        case DrawKind::Text:
            if (touches) DrawText(c, height);
            return touches;
        case DrawKind::Icon:
            if (touches) DrawIcon(c, height);
            return touches;
        case DrawKind::PushClip:
            sc_clip_push(c.rect.x, Top(c.rect, height), std::max(0.0f, c.rect.w), std::max(0.0f, c.rect.h));
            return false;
        case DrawKind::PopClip:
            sc_clip_pop();
            return false;
        case DrawKind::Pixels:
            return false;  // the page plays a creative's video in a <video> element of its own
    }
    return false;
}

bool CanvasRenderer::StagedFor(const DrawList& list, int width, int height) {
    if (width != _stageW || height != _stageH) return false;
    _staged.Compare(list, width, height, *this);
    return !_staged.Changed();
}

bool CanvasRenderer::Stage(const DrawList& list, int width, int height, double untilMs) {
    if (!_staging || !StagedFor(list, width, height)) {
        // A new screen, or it changed while it was drawn ahead: from the start, for this list.
        _damage.Compare(list, width, height, *this);
        _staging = _stageDone = false;
        if (!_damage.Changed()) return true;  // nothing to draw
        _stageRects.assign(_damage.Rects().begin(), _damage.Rects().end());
        _staged = _damage;
        _staged.Shown();
        _stageW = width, _stageH = height, _stageRect = 0, _stageItem = 0;
        _staging = true;
        sc_stage_begin(width, height);
        StagedFor(list, width, height);  // what shows where, for this list
    }
    // Region by region, item after item in their order, as a frame draws them, so the picture is
    // the very pixels a frame would draw, until the time is up (looked at every few items; a few
    // at least a call).
    const auto& cmds = list.Commands();
    int drawn = 0;
    bool late = false;
    sc_stage_target(1);
    while (_stageRect < _stageRects.size() && !late) {
        const PixelRect& r = _stageRects[_stageRect];
        const std::vector<std::uint8_t>& shows = _staged.ShownIn(r);
        if (_stageItem == 0)
            sc_region_begin(static_cast<float>(r.x0), static_cast<float>(r.y0),
                            static_cast<float>(r.x1 - r.x0), static_cast<float>(r.y1 - r.y0));
        while (_stageItem < cmds.size() && !late) {
            const std::size_t i = _stageItem++;
            if (DrawItem(cmds[i], height, shows[i] != 0) && ++drawn % 4 == 0)
                late = emscripten_get_now() >= untilMs;
        }
        if (_stageItem < cmds.size()) break;
        sc_region_end();
        ++_stageRect, _stageItem = 0;
    }
    sc_stage_target(0);
    if (_stageRect < _stageRects.size()) return false;
    _stageDone = true;
    return true;
}

// The page's line is 1.17 times its font size, as the browser sets a line of its sans faces.
bool CanvasMeasurer::LineMetrics(int px, int& height, int& skip) {
    height = skip = static_cast<int>(std::lround(px * 1.17));
    return true;
}

// The page's font list ends in the emoji faces and the browser falls back through it by itself:
// a character the text face lacks still shows. Pictures are picked out by the layout's own rule.
bool CanvasMeasurer::HasGlyph(TextFace, int, char32_t) { return true; }

int CanvasMeasurer::Width(TextFace face, int px, std::string_view text) {
    if (text.empty()) return 0;
    const int n = static_cast<int>(text.size()), f = static_cast<int>(face);
    if (_until < kNever && (_fresh > 0 || _overran) && emscripten_get_now() >= _until) {
        // Past its time: only the widths measured before, and at least one new one a step.
        const double kept = sc_text_width_kept(f, px, text.data(), n);
        if (kept >= 0) return static_cast<int>(std::lround(kept));
        _overran = true;
        return 0;
    }
    ++_fresh;
    return static_cast<int>(std::lround(sc_text_width(f, px, text.data(), n)));
}

CanvasRenderer::LabelKey CanvasRenderer::KeyOf(const DrawCmd& c) {
    const float zoom = ZoomOf(c);
    LabelKey k;
    k.version = c.version;
    k.boxW = static_cast<int>(std::lround(c.rect.w / zoom));
    k.boxH = static_cast<int>(std::lround(c.rect.h / zoom));
    k.px = TextLayout::PixelSize(c.fontSize / zoom);
    k.rgb = static_cast<std::uint32_t>(Byte(c.color.r)) << 16 |
            static_cast<std::uint32_t>(Byte(c.color.g)) << 8 | Byte(c.color.b);
    k.caret = c.caret;
    k.caretShown = c.caretShown;
    k.wrap = c.wrap;
    k.clip = c.clip;
    k.align = c.align;
    return k;
}

CanvasRenderer::Label& CanvasRenderer::LabelFor(const DrawCmd& c) { return *LaidOut(c, kNever); }

CanvasRenderer::Label* CanvasRenderer::LaidOut(const DrawCmd& c, double untilMs) {
    Label& l = _labels[c.cacheId];
    l.lastUsed = _frame;
    const float zoom = ZoomOf(c);
    const LabelKey key = KeyOf(c);
    if (l.key == key) return &l;
    _measure.Until(untilMs);
    if (zoom != 1) {
        DrawCmd base = c;
        base.rect.w /= zoom, base.rect.h /= zoom, base.fontSize /= zoom;
        _layout.Lay(base, _measure, _laid);
    } else {
        _layout.Lay(c, _measure, _laid);
    }
    const bool overran = _measure.Overran();
    _measure.Until(kNever);
    // Its words not all measured in time: laid out again next time, from the widths kept by then.
    if (overran) return nullptr;
    l.key = key;
    l.pictured = false;
    const int px = key.px;
    ++_layouts;
    l.w = _laid.width, l.h = _laid.height;
    sc_label_begin(static_cast<double>(c.cacheId), l.w, l.h, _laid.lineHeight);
    const float br = c.color.r, bg = c.color.g, bb = c.color.b;
    for (const GlyphRun& g : _laid.glyphs) {
        const TextRun& r = c.runs[g.run];
        sc_label_glyphs(g.text.data(), static_cast<int>(g.text.size()), static_cast<int>(g.face), px, g.x,
                        g.y, r.useBase ? br : r.color.r, r.useBase ? bg : r.color.g,
                        r.useBase ? bb : r.color.b, r.useBase ? 1.0f : r.color.a);
    }
    if (_laid.caretX >= 0)
        sc_label_caret(_laid.caretX, _laid.caretY, _laid.caretW, _laid.lineHeight, br, bg, bb);
    sc_label_end();
    return &l;
}

PixelRect CanvasRenderer::BoundsOf(const DrawCmd& c, int height) {
    if (c.runCount == 0 || c.rect.w <= 0 || c.rect.h <= 0) return {};
    const Label& l = LabelFor(c);
    if (l.w <= 0) return {};
    const float zoom = ZoomOf(c);
    int ox = 0, oy = 0;
    if (zoom != 1)
        PlaceZoomed(c, l.w, l.h, zoom, ox, oy);
    else
        TextLayout::Place(c.align, l.key.boxW, l.key.boxH, l.w, l.h, ox, oy);
    const float x = std::round(c.rect.x) + static_cast<float>(ox),
                y = std::round(Top(c.rect, height)) + static_cast<float>(oy);
    // The browser's glyphs may stand a little out of their measured box.
    const float pad =
        zoom != 1 ? (static_cast<float>(l.key.px) / 4 + 2) * zoom + 1 : static_cast<float>(l.key.px) / 4 + 2;
    const float w = static_cast<float>(l.w) * zoom, h = static_cast<float>(l.h) * zoom;
    return ToPixelRect({x - pad, static_cast<float>(height) - (y + h + pad), w + 2 * pad, h + 2 * pad},
                       height, 1);
}

void CanvasRenderer::DrawText(const DrawCmd& c, int height) {
    if (c.runCount == 0 || c.rect.w <= 0 || c.rect.h <= 0) return;
    Label& l = LabelFor(c);
    if (l.w <= 0) return;
    const float zoom = ZoomOf(c);
    int ox = 0, oy = 0;
    if (zoom != 1)
        PlaceZoomed(c, l.w, l.h, zoom, ox, oy);
    else
        TextLayout::Place(c.align, l.key.boxW, l.key.boxH, l.w, l.h, ox, oy);
    const float top = Top(c.rect, height);
    sc_label_draw(static_cast<double>(c.cacheId), std::round(c.rect.x) + static_cast<float>(ox),
                  std::round(top) + static_cast<float>(oy), c.rect.x, top, c.rect.w, c.rect.h,
                  std::clamp(c.color.a * c.alpha, 0.0f, 1.0f), c.clip, zoom);
    l.pictured = true;
}

CanvasRenderer::Glyph& CanvasRenderer::GlyphFor(const DrawCmd& c) {
    const std::uint64_t h = Hash(c.glyph);
    auto it = _glyphs.find(h);
    if (it == _glyphs.end() || it->second.text != c.glyph) {
        const int id = _nextGlyph++;
        it = _glyphs.insert_or_assign(h, Glyph{std::string(c.glyph), id, _frame}).first;
        sc_glyph_define(id, c.glyph.data(), static_cast<int>(c.glyph.size()));
    }
    it->second.lastUsed = _frame;
    return it->second;
}

bool CanvasRenderer::Glyph::ReadyFor(const DrawCmd& c) const {
    const float zoom = ZoomOf(c);
    return readyW == c.rect.w / zoom && readyH == c.rect.h / zoom;
}

void CanvasRenderer::Glyph::SetFor(const DrawCmd& c) {
    const float zoom = ZoomOf(c);
    readyW = c.rect.w / zoom, readyH = c.rect.h / zoom;
}

void CanvasRenderer::DrawIcon(const DrawCmd& c, int height) {
    if (c.glyph.empty() || c.rect.w <= 0 || c.rect.h <= 0) return;
    Glyph& g = GlyphFor(c);
    g.SetFor(c);
    sc_icon(g.id, c.rect.x, Top(c.rect, height), c.rect.w, c.rect.h, c.color.r, c.color.g, c.color.b,
            std::clamp(c.color.a * c.alpha, 0.0f, 1.0f), ZoomOf(c), c.angle);
}

std::size_t CanvasRenderer::Prepare(const DrawList& list, std::size_t from, double untilMs) {
    const auto& cmds = list.Commands();
    _measure.NewStep();
    std::size_t i = from;
    // What is ready already costs no time; of the rest, one item at least, so that every call
    // moves on however slow the phone.
    while (i < cmds.size()) {
        const DrawCmd& c = cmds[i++];
        if (c.rect.w <= 0 || c.rect.h <= 0 || c.color.a * c.alpha <= 0) continue;
        if (c.kind == DrawKind::Text && c.runCount > 0) {
            const std::uint64_t before = _layouts;
            Label* laid = LaidOut(c, untilMs);
            if (!laid) {  // its words are measured on in the next call
                --i;
                break;
            }
            Label& l = *laid;
            if (l.w > 0 && !l.pictured) {
                // Laid out just now, and that took the time there was: pictured in the next call
                // (a label's first measure and its picture each cost a slow phone a long moment).
                if (_layouts != before && emscripten_get_now() >= untilMs) return i - 1;
                sc_label_prepare(static_cast<double>(c.cacheId));
                l.pictured = true;
            } else if (_layouts == before) {
                continue;
            }
        } else if (c.kind == DrawKind::Icon && !c.glyph.empty()) {
            Glyph& g = GlyphFor(c);
            if (g.ReadyFor(c)) continue;
            g.SetFor(c);
            sc_icon_prepare(g.id, g.readyW, g.readyH);
        } else {
            continue;
        }
        if (emscripten_get_now() >= untilMs) break;
    }
    return i;
}

bool CanvasRenderer::BringsMuchText(const DrawList& list) const {
    // A frame lays out a few changed figures in passing (the audience, the money, the clock); a
    // card, an ad or a page coming up brings labels never drawn before, and icons never set at
    // their size (an emoji costs a slow phone as much as a label), more than it sets in one go.
    constexpr int kNewItems = 3;
    constexpr std::size_t kMuchText = 160;  // bytes of new or changed text
    int fresh = 0;
    std::size_t bytes = 0;
    for (const DrawCmd& c : list.Commands()) {
        if (c.rect.w <= 0 || c.rect.h <= 0 || c.color.a * c.alpha <= 0) continue;
        if (c.kind == DrawKind::Icon && !c.glyph.empty()) {
            const auto it = _glyphs.find(Hash(c.glyph));
            if (it == _glyphs.end() || it->second.text != c.glyph || !it->second.ReadyFor(c)) ++fresh;
        } else if (c.kind == DrawKind::Text && c.runCount > 0) {
            const auto it = _labels.find(c.cacheId);
            if (it != _labels.end() && it->second.key == KeyOf(c)) continue;
            if (it == _labels.end()) ++fresh;
            for (std::uint32_t r = 0; r < c.runCount; ++r) bytes += c.runs[r].text.size();
        }
        if (fresh >= kNewItems || bytes >= kMuchText) return true;
    }
    return false;
}

void CanvasRenderer::Sweep() {
    // Labels not drawn for a while (a closed page) give their layouts back.
    const std::int64_t old = _frame - 300;
    for (auto it = _labels.begin(); it != _labels.end();) {
        if (it->second.lastUsed < old) {
            sc_label_forget(static_cast<double>(it->first));
            it = _labels.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Engine::Web
