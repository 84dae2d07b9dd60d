#include "backends/web/CanvasRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
// The canvas script's side (library_streamer.js). Rects are in canvas pixels from the top left.
void sc_frame_begin();
void sc_fill(float x, float y, float w, float h, float r, float g, float b, float a, float radius);
void sc_clip_push(float x, float y, float w, float h);
void sc_clip_pop();
void sc_glyph_define(int id, const char* utf8, int length);
void sc_icon(int id, float x, float y, float w, float h, float r, float g, float b, float a);
void sc_label_begin(double id, int boxW, int boxH, int px, int rgb, int caret, int wrap);
void sc_label_run(const char* utf8, int length, int useBase, float r, float g, float b, float a, int bold);
void sc_label_end();
void sc_label_draw(double id, float x, float y, float w, float h, int align, float alpha, int clip);
void sc_label_forget(double id);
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
}  // namespace

void CanvasRenderer::Render(const DrawList& list, int height) {
    ++_frame;
    sc_frame_begin();
    for (const DrawCmd& c : list.Commands()) {
        switch (c.kind) {
            case DrawKind::Rect:
            case DrawKind::RoundedRect:
                if (c.rect.w <= 0 || c.rect.h <= 0) break;
                sc_fill(c.rect.x, Top(c.rect, height), c.rect.w, c.rect.h, c.color.r, c.color.g, c.color.b,
                        std::clamp(c.color.a * c.alpha, 0.0f, 1.0f),
                        c.kind == DrawKind::RoundedRect ? c.radius : 0.0f);
                break;
            case DrawKind::Text:
                DrawText(c, height);
                break;
            case DrawKind::Icon:
                DrawIcon(c, height);
                break;
            case DrawKind::PushClip:
                sc_clip_push(c.rect.x, Top(c.rect, height), std::max(0.0f, c.rect.w),
                             std::max(0.0f, c.rect.h));
                break;
            case DrawKind::PopClip:
                sc_clip_pop();
                break;
        }
    }
    if (_frame % 300 == 0) Sweep();
}

void CanvasRenderer::DrawText(const DrawCmd& c, int height) {
    if (c.runCount == 0 || c.rect.w <= 0 || c.rect.h <= 0) return;
    Label& l = _labels[c.cacheId];
    l.lastUsed = _frame;
    const int boxW = static_cast<int>(std::lround(c.rect.w)), boxH = static_cast<int>(std::lround(c.rect.h));
    const int px = std::clamp(static_cast<int>(std::lround(c.fontSize)), 1, 1000);
    const std::uint32_t rgb = static_cast<std::uint32_t>(Byte(c.color.r)) << 16 |
                              static_cast<std::uint32_t>(Byte(c.color.g)) << 8 | Byte(c.color.b);
    const auto id = static_cast<double>(c.cacheId);
    if (l.version != c.version || l.boxW != boxW || l.boxH != boxH || l.px != px || l.rgb != rgb ||
        l.caret != c.caret || l.wrap != c.wrap) {
        l.version = c.version, l.boxW = boxW, l.boxH = boxH, l.px = px, l.rgb = rgb, l.caret = c.caret,
        l.wrap = c.wrap;
        ++_layouts;
        sc_label_begin(id, boxW, boxH, px, static_cast<int>(rgb), c.caret, c.wrap);
        for (std::uint32_t i = 0; i < c.runCount; ++i) {
            const TextRun& r = c.runs[i];
            sc_label_run(r.text.data(), static_cast<int>(r.text.size()), r.useBase, r.color.r, r.color.g,
                         r.color.b, r.color.a, r.bold);
        }
        sc_label_end();
    }
    sc_label_draw(id, c.rect.x, Top(c.rect, height), c.rect.w, c.rect.h, static_cast<int>(c.align),
                  std::clamp(c.color.a * c.alpha, 0.0f, 1.0f), c.clip);
}

void CanvasRenderer::DrawIcon(const DrawCmd& c, int height) {
    if (c.glyph.empty() || c.rect.w <= 0 || c.rect.h <= 0) return;
    const std::uint64_t h = Hash(c.glyph);
    auto it = _glyphs.find(h);
    if (it == _glyphs.end() || it->second.text != c.glyph) {
        const int id = _nextGlyph++;
        it = _glyphs.insert_or_assign(h, Glyph{std::string(c.glyph), id, _frame}).first;
        sc_glyph_define(id, c.glyph.data(), static_cast<int>(c.glyph.size()));
    }
    it->second.lastUsed = _frame;
    sc_icon(it->second.id, c.rect.x, Top(c.rect, height), c.rect.w, c.rect.h, c.color.r, c.color.g, c.color.b,
            std::clamp(c.color.a * c.alpha, 0.0f, 1.0f));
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
