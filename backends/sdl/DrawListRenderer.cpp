#include "backends/sdl/DrawListRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/Utf8.h"

namespace Engine::Sdl {

namespace {

constexpr int MaxLabelSide = TextLayout::MaxSide;

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

SDL_Surface* NewSurface(int w, int h) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_ARGB8888);
    if (s) SDL_memset(s->pixels, 0, static_cast<std::size_t>(s->pitch) * s->h);
    return s;
}

SDL_Surface* AsArgb(SDL_Surface* s) {
    if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return c;
}

std::uint32_t* Row(SDL_Surface* s, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
}

// Lays `src` over `dst` at (x, y) with straight alpha, so edges keep their colour (SDL's own
// blend darkens them on a transparent target).
void BlitOver(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
    for (int sy = 0; sy < src->h; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= dst->h) continue;
        const std::uint32_t* s = Row(src, sy);
        std::uint32_t* d = Row(dst, dy);
        for (int sx = 0; sx < src->w; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= dst->w) continue;
            const std::uint32_t sp = s[sx];
            const std::uint32_t sa = sp >> 24;
            if (sa == 0) continue;
            const std::uint32_t dp = d[dx];
            const std::uint32_t da = dp >> 24;
            if (sa == 255 || da == 0) {
                d[dx] = sp;
                continue;
            }
            const std::uint32_t wd = da * (255 - sa) / 255;  // what shows of the old pixel
            const std::uint32_t oa = sa + wd;
            std::uint32_t out = oa << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                const std::uint32_t c = (((sp >> shift) & 0xFF) * sa + ((dp >> shift) & 0xFF) * wd) / oa;
                out |= c << shift;
            }
            d[dx] = out;
        }
    }
}

// Shrinks an emoji's bitmap to `h` pixels high by averaging the source pixels under each target
// pixel (weighted by alpha), which keeps it sharp where plain scaling would alias.
SDL_Surface* Shrink(SDL_Surface* src, int h) {
    if (h >= src->h) return SDL_DuplicateSurface(src);
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<double>(src->w) * h / src->h)));
    SDL_Surface* out = NewSurface(w, h);
    if (!out) return nullptr;
    const double fx = static_cast<double>(src->w) / w, fy = static_cast<double>(src->h) / h;
    for (int y = 0; y < h; ++y) {
        const double y0 = y * fy, y1 = (y + 1) * fy;
        std::uint32_t* o = Row(out, y);
        for (int x = 0; x < w; ++x) {
            const double x0 = x * fx, x1 = (x + 1) * fx;
            double acc[4] = {0, 0, 0, 0}, area = 0;
            for (int sy = static_cast<int>(y0); sy < std::min(src->h, static_cast<int>(std::ceil(y1)));
                 ++sy) {
                const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
                const std::uint32_t* s = Row(src, sy);
                for (int sx = static_cast<int>(x0); sx < std::min(src->w, static_cast<int>(std::ceil(x1)));
                     ++sx) {
                    const double wgt = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
                    const std::uint32_t p = s[sx];
                    const double a = (p >> 24) * wgt;
                    acc[0] += a;
                    acc[1] += ((p >> 16) & 0xFF) * a;
                    acc[2] += ((p >> 8) & 0xFF) * a;
                    acc[3] += (p & 0xFF) * a;
                    area += wgt;
                }
            }
            if (acc[0] <= 0 || area <= 0) continue;
            auto c = [](double v) {
                return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L));
            };
            o[x] = c(acc[0] / area) << 24 | c(acc[1] / acc[0]) << 16 | c(acc[2] / acc[0]) << 8 |
                   c(acc[3] / acc[0]);
        }
    }
    return out;
}

// A label its own transforms scale (a pulsing button's) is kept as its picture at its canvas's
// size and drawn scaled: set once, not again at every size the pulse passes through.
float ZoomOf(const DrawCmd& c) { return c.zoom > 0 && std::fabs(c.zoom - 1) > 1e-4f ? c.zoom : 1.0f; }

std::uint64_t HashText(std::string_view s, int height) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h ^ (static_cast<std::uint64_t>(height) << 48);
}

}  // namespace

DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer, Fonts& fonts)
    : _renderer(renderer), _fonts(fonts) {
    _clips.reserve(64);
    _scratch.reserve(256);
}

DrawListRenderer::~DrawListRenderer() {
    for (auto& [id, l] : _labels)
        if (l.texture) SDL_DestroyTexture(l.texture);
    for (auto& [id, g] : _glyphs) {
        if (g.texture) SDL_DestroyTexture(g.texture);
        SDL_FreeSurface(g.surface);
    }
    for (auto& [r, q] : _corners)
        for (SDL_Texture* t : q.quarter)
            if (t) SDL_DestroyTexture(t);
    if (_picture.texture) SDL_DestroyTexture(_picture.texture);
    for (LayerTexture& l : _layers)
        if (l.texture) SDL_DestroyTexture(l.texture);
}

void DrawListRenderer::DrawPixels(const DrawCmd& c) {
    if (!c.pixels || c.pixelWidth <= 0 || c.pixelHeight <= 0) return;
    // One picture texture (an ad's video), remade only when its size changes and refilled only
    // when its version moves.
    if (!_picture.texture || _picture.w != c.pixelWidth || _picture.h != c.pixelHeight) {
        if (_picture.texture) SDL_DestroyTexture(_picture.texture);
        _picture = {};
        _picture.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                             c.pixelWidth, c.pixelHeight);
        if (!_picture.texture) return;
        _picture.w = c.pixelWidth;
        _picture.h = c.pixelHeight;
    }
    if (_picture.cacheId != c.cacheId || _picture.version != c.version) {
        SDL_UpdateTexture(_picture.texture, nullptr, c.pixels, c.pixelWidth * 4);
        _picture.cacheId = c.cacheId;
        _picture.version = c.version;
    }
    int x0, y0, x1, y1;
    ToPixels(c.rect, x0, y0, x1, y1);
    if (x1 <= x0 || y1 <= y0) return;
    const SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
    const float a = std::clamp(c.alpha * c.color.a, 0.0f, 1.0f);
    SDL_SetTextureBlendMode(_picture.texture, a < 1 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(_picture.texture, static_cast<std::uint8_t>(a * 255));
    SDL_RenderCopy(_renderer, _picture.texture, nullptr, &dst);
}

void DrawListRenderer::Begin() {
    ++_frame;
    SDL_GetRendererOutputSize(_renderer, &_outW, &_outH);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    _blending = false;
}

void DrawListRenderer::Render(const DrawList& list) {
    Begin();
    DrawRegion(list, {0, 0, _outW, _outH}, nullptr);
    SDL_RenderSetClipRect(_renderer, nullptr);
    if (_frame % 300 == 0) Sweep();
}

void DrawListRenderer::Render(const DrawList& list, FrameDamage& damage) {
    Begin();
    const bool cull = damage.Bounds().size() == list.Size();
    for (const PixelRect& r : damage.Rects()) {
        // What lies under the region's changes comes from its kept picture, and only the items
        // from there on are drawn again over it.
        const FrameDamage::LayerUse layer = cull ? damage.LayerFor(r) : FrameDamage::LayerUse{};
        SDL_Texture* under = layer.slot >= 0 ? LayerPicture(list, damage, layer) : nullptr;
        DrawRegion(list, r, cull ? &damage.ShownIn(r) : nullptr, under ? layer.below : 0, SIZE_MAX, under,
                   &layer.rect);
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    if (_frame % 300 == 0) Sweep();
}

SDL_Texture* DrawListRenderer::LayerPicture(const DrawList& list, FrameDamage& damage,
                                            const FrameDamage::LayerUse& use) {
    LayerTexture& l = _layers[use.slot];
    const int w = use.rect.x1 - use.rect.x0, h = use.rect.y1 - use.rect.y0;
    if (!use.fresh) return l.texture;
    if (!l.texture || l.w < w || l.h < h) {
        if (l.texture) SDL_DestroyTexture(l.texture);
        // Room to grow: a pulsing control's picture is made a few times over its first pulse.
        l.w = std::max(w, l.w), l.h = std::max(h, l.h);
        l.texture =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, l.w, l.h);
        if (!l.texture) {
            l.w = l.h = 0;
            damage.DropLayer(use.slot);
            return nullptr;
        }
        SDL_SetTextureBlendMode(l.texture, SDL_BLENDMODE_NONE);
    }
    SDL_Texture* screen = SDL_GetRenderTarget(_renderer);
    if (SDL_SetRenderTarget(_renderer, l.texture) != 0) {
        damage.DropLayer(use.slot);
        return nullptr;
    }
    _ox = use.rect.x0, _oy = use.rect.y0;
    _blending = false;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    DrawRegion(list, use.rect, &damage.ShownIn(use.rect, use.below), 0, use.below);
    SDL_RenderSetClipRect(_renderer, nullptr);
    _ox = _oy = 0;
    SDL_SetRenderTarget(_renderer, screen);
    return l.texture;
}

void DrawListRenderer::DrawRegion(const DrawList& list, const PixelRect& region,
                                  const std::vector<std::uint8_t>* shows, std::size_t from, std::size_t to,
                                  SDL_Texture* under, const PixelRect* underRect) {
    // The region starts from the backdrop (or the picture of what lies under its changes); every
    // item that shows in it is drawn again in order, clipped to it, so what it shows is what a
    // whole frame would. The clips before `from` are still set.
    const PixelRect at{region.x0 - _ox, region.y0 - _oy, region.x1 - _ox, region.y1 - _oy};
    _clips.assign({at.x0, at.y0, std::max(at.x0, at.x1), std::max(at.y0, at.y1)});
    ApplyClip();
    const SDL_Rect all{at.x0, at.y0, at.x1 - at.x0, at.y1 - at.y0};
    if (under) {
        const SDL_Rect src{region.x0 - underRect->x0, region.y0 - underRect->y0, all.w, all.h};
        SDL_RenderCopy(_renderer, under, &src, &all);
    } else {
        SetDrawColor(BackdropR, BackdropG, BackdropB, 255);
        SDL_RenderFillRect(_renderer, &all);
    }
    const auto& cmds = list.Commands();
    for (std::size_t i = 0; i < cmds.size() && i < to; ++i) {
        const DrawCmd& c = cmds[i];
        const bool touches = i >= from && (!shows || (*shows)[i]);
        switch (c.kind) {
            case DrawKind::Rect:
                if (touches) FillRect(c);
                break;
            case DrawKind::RoundedRect:
                if (touches) FillRoundedRect(c);
                break;
            case DrawKind::Text:
                if (touches) DrawText(c);
                break;
            case DrawKind::Icon:
                if (touches) DrawIcon(c);
                break;
            case DrawKind::PushClip:
                PushClip(c.rect);
                break;
            case DrawKind::PopClip:
                PopClip();
                break;
            case DrawKind::Pixels:
                if (touches) DrawPixels(c);
                break;
        }
    }
}

PixelRect DrawListRenderer::BoundsOf(const DrawCmd& c, int height) {
    if (!c.runs || c.runCount == 0) return {};
    _outH = height;
    Label& l = LabelFor(c);
    if (!l.texture) return {};
    const SDL_Rect at = LabelRect(c, l);
    return {at.x - 1, at.y - 1, at.x + at.w + 1, at.y + at.h + 1};
}

SDL_Rect DrawListRenderer::LabelRect(const DrawCmd& c, const Label& l) const {
    int x0, y0, x1, y1;
    ToPixels(c.rect, x0, y0, x1, y1);
    const float zoom = ZoomOf(c);
    const int w = zoom != 1 ? static_cast<int>(std::lround(l.w * zoom)) : l.w;
    const int h = zoom != 1 ? static_cast<int>(std::lround(l.h * zoom)) : l.h;
    int x = 0, y = 0;
    TextLayout::Place(c.align, x1 - x0, y1 - y0, w, h, x, y);
    return {x0 + x, y0 + y, w, h};
}

void DrawListRenderer::ToPixels(const Rect& r, int& x0, int& y0, int& x1, int& y1) const {
    const auto px = [](float v) { return static_cast<int>(std::lround(std::clamp(v, -1e6f, 1e6f))); };
    x0 = px(r.x) - _ox;
    x1 = px(r.x + r.w) - _ox;
    y0 = px(static_cast<float>(_outH) - (r.y + r.h)) - _oy;
    y1 = px(static_cast<float>(_outH) - r.y) - _oy;
}

void DrawListRenderer::SetDrawColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    // An opaque colour covers what is under it: blending it would give the same pixels, many
    // times slower in the software renderer.
    const bool blend = a < 255;
    if (blend != _blending) {
        SDL_SetRenderDrawBlendMode(_renderer, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        _blending = blend;
    }
    SDL_SetRenderDrawColor(_renderer, r, g, b, a);
}

void DrawListRenderer::FillRect(const DrawCmd& c) {
    int x0, y0, x1, y1;
    ToPixels(c.rect, x0, y0, x1, y1);
    if (x1 <= x0 || y1 <= y0) return;
    const std::uint8_t a = Byte(c.color.a * c.alpha);
    SetDrawColor(Byte(c.color.r), Byte(c.color.g), Byte(c.color.b), a);
    const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderFillRect(_renderer, &r);
}

const DrawListRenderer::Corners* DrawListRenderer::CornersOf(int radius) {
    if (auto it = _corners.find(radius); it != _corners.end()) return it->second.ok ? &it->second : nullptr;
    // The top-left quarter of a disc, its edge smoothed by 4 x 4 samples per pixel; the other
    // three are its mirror images, made once here rather than flipped at every draw.
    Corners& out = _corners[radius];
    SDL_Surface* s[4] = {NewSurface(radius, radius), NewSurface(radius, radius), NewSurface(radius, radius),
                         NewSurface(radius, radius)};
    out.ok = s[0] && s[1] && s[2] && s[3];
    if (out.ok) {
        for (int y = 0; y < radius; ++y) {
            for (int x = 0; x < radius; ++x) {
                int inside = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) {
                        const float dx = radius - (x + (sx + 0.5f) / 4), dy = radius - (y + (sy + 0.5f) / 4);
                        inside += dx * dx + dy * dy <= static_cast<float>(radius * radius);
                    }
                const std::uint32_t p = static_cast<std::uint32_t>(inside * 255 / 16) << 24 | 0xFFFFFF;
                const int mx = radius - 1 - x, my = radius - 1 - y;
                Row(s[0], y)[x] = p;    // top left
                Row(s[1], y)[mx] = p;   // top right
                Row(s[2], my)[x] = p;   // bottom left
                Row(s[3], my)[mx] = p;  // bottom right
            }
        }
        for (int i = 0; i < 4; ++i) {
            out.quarter[i] = SDL_CreateTextureFromSurface(_renderer, s[i]);
            if (out.quarter[i])
                SDL_SetTextureBlendMode(out.quarter[i], SDL_BLENDMODE_BLEND);
            else
                out.ok = false;
        }
    }
    for (SDL_Surface* q : s) SDL_FreeSurface(q);
    return out.ok ? &out : nullptr;
}

void DrawListRenderer::FillRoundedRect(const DrawCmd& c) {
    int x0, y0, x1, y1;
    ToPixels(c.rect, x0, y0, x1, y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    const int r = std::min({static_cast<int>(std::lround(c.radius)), w / 2, h / 2});
    const Corners* corners = r > 0 ? CornersOf(r) : nullptr;
    if (!corners) return FillRect(c);
    const std::uint8_t cr = Byte(c.color.r), cg = Byte(c.color.g), cb = Byte(c.color.b),
                       ca = Byte(c.color.a * c.alpha);
    SetDrawColor(cr, cg, cb, ca);
    // Three bands and four corners that never overlap, so a translucent card stays even.
    const SDL_Rect bands[3] = {
        {x0 + r, y0, w - 2 * r, r}, {x0, y0 + r, w, h - 2 * r}, {x0 + r, y1 - r, w - 2 * r, r}};
    for (const SDL_Rect& b : bands)
        if (b.w > 0 && b.h > 0) SDL_RenderFillRect(_renderer, &b);
    const SDL_Rect at[4] = {{x0, y0, r, r}, {x1 - r, y0, r, r}, {x0, y1 - r, r, r}, {x1 - r, y1 - r, r, r}};
    for (int i = 0; i < 4; ++i) {
        SDL_SetTextureColorMod(corners->quarter[i], cr, cg, cb);
        SDL_SetTextureAlphaMod(corners->quarter[i], ca);
        SDL_RenderCopy(_renderer, corners->quarter[i], nullptr, &at[i]);
    }
}

void DrawListRenderer::PushClip(const Rect& r) {
    int x0, y0, x1, y1;
    ToPixels(r, x0, y0, x1, y1);
    if (!_clips.empty()) {  // the list's clips nest; keep them inside each other all the same
        const std::size_t n = _clips.size();
        x0 = std::max(x0, _clips[n - 4]);
        y0 = std::max(y0, _clips[n - 3]);
        x1 = std::min(x1, _clips[n - 2]);
        y1 = std::min(y1, _clips[n - 1]);
    }
    _clips.insert(_clips.end(), {x0, y0, std::max(x0, x1), std::max(y0, y1)});
    ApplyClip();
}

void DrawListRenderer::PopClip() {
    if (_clips.size() >= 8) _clips.resize(_clips.size() - 4);  // the region drawn stays
    ApplyClip();
}

void DrawListRenderer::ApplyClip() {
    if (_clips.empty()) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    const std::size_t n = _clips.size();
    SDL_Rect r{_clips[n - 4], _clips[n - 3], _clips[n - 2] - _clips[n - 4], _clips[n - 1] - _clips[n - 3]};
    if (r.w <= 0 || r.h <= 0) r = {-2, -2, 1, 1};  // nothing shows, yet clipping stays on
    SDL_RenderSetClipRect(_renderer, &r);
}

DrawListRenderer::Glyph& DrawListRenderer::GlyphFor(std::string_view text, int height, bool forText) {
    const std::uint64_t key = HashText(text, height) ^ (forText ? 1 : 0);
    auto it = _glyphs.find(key);
    if (it != _glyphs.end() && it->second.text == text && it->second.height == height) {
        it->second.lastUsed = _frame;
        return it->second;
    }
    if (it != _glyphs.end()) {  // a hash collision: the newcomer takes the slot
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        SDL_FreeSurface(it->second.surface);
        _glyphs.erase(it);
    }
    ++_glyphRenders;
    Glyph g;
    g.text.assign(text);
    g.height = height;
    g.lastUsed = _frame;
    TTF_Font* emoji = _fonts.Emoji();
    std::size_t len = 0;
    const char32_t first = text.empty() ? 0 : Utf8::Decode(text, 0, len);
    SDL_Surface* full = nullptr;
    if (emoji && TTF_GlyphIsProvided32(emoji, static_cast<Uint32>(first))) {
        full = AsArgb(TTF_RenderUTF8_Blended(emoji, g.text.c_str(), SDL_Color{255, 255, 255, 255}));
    } else if (TTF_Font* plain = _fonts.Get(Face::Regular, height)) {
        g.color = false;
        full = AsArgb(TTF_RenderUTF8_Blended(plain, g.text.c_str(), SDL_Color{255, 255, 255, 255}));
    }
    if (full) {
        g.surface = Shrink(full, height);
        SDL_FreeSurface(full);
    }
    // An icon larger than the emoji's own bitmap is stretched smoothly here, once, to the size it
    // is drawn at: copied one to one, it shows the same pixels whether drawn whole or in part.
    if (!forText && g.surface && g.surface->h > 0 && g.surface->h < height) {
        const int w = std::max(
            1, static_cast<int>(std::lround(static_cast<double>(g.surface->w) * height / g.surface->h)));
        SDL_Surface* big = NewSurface(w, height);
        if (big && SDL_SoftStretchLinear(g.surface, nullptr, big, nullptr) == 0) {
            SDL_FreeSurface(g.surface);
            g.surface = big;
        } else if (big) {
            SDL_FreeSurface(big);
        }
    }
    return _glyphs.emplace(key, std::move(g)).first->second;
}

const DrawListRenderer::IconSize& DrawListRenderer::IconSizeOf(std::string_view glyph) {
    // The font is asked once per icon; the answer never changes while the font is open.
    const std::uint64_t key = HashText(glyph, 0);
    auto it = _iconSizes.find(key);
    if (it != _iconSizes.end() && it->second.text == glyph) return it->second;
    IconSize size;
    size.text.assign(glyph);
    if (TTF_Font* emoji = _fonts.Emoji()) TTF_SizeUTF8(emoji, size.text.c_str(), &size.w, &size.h);
    if (it != _iconSizes.end()) {  // a hash collision: the newcomer takes the slot
        it->second = std::move(size);
        return it->second;
    }
    return _iconSizes.emplace(key, std::move(size)).first->second;
}

void DrawListRenderer::DrawIcon(const DrawCmd& c) {
    int x0, y0, x1, y1;
    ToPixels(c.rect, x0, y0, x1, y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0 || c.glyph.empty()) return;
    // The emoji's bitmap is a little wider than high: fit its height so the width fits too.
    const IconSize& size = IconSizeOf(c.glyph);
    const int gw = size.w, gh = size.h;
    int height = h;
    if (gw > 0 && gh > 0) height = std::min(h, static_cast<int>(static_cast<long>(w) * gh / gw));
    height = std::clamp(height, 1, MaxLabelSide);
    Glyph& g = GlyphFor(c.glyph, height, false);
    if (!g.surface) return;
    if (!g.texture) {
        g.texture = SDL_CreateTextureFromSurface(_renderer, g.surface);
        if (!g.texture) return;
        SDL_SetTextureBlendMode(g.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(g.texture, SDL_ScaleModeLinear);
    }
    // Stretched to its size when made; only if that failed is it stretched here.
    const double k = g.surface->h < height ? static_cast<double>(height) / g.surface->h : 1.0;
    const int dw = static_cast<int>(std::lround(g.surface->w * k)),
              dh = static_cast<int>(std::lround(g.surface->h * k));
    const SDL_Rect dst{x0 + (w - dw) / 2, y0 + (h - dh) / 2, dw, dh};
    SDL_SetTextureColorMod(g.texture, Byte(c.color.r), Byte(c.color.g), Byte(c.color.b));
    SDL_SetTextureAlphaMod(g.texture, Byte(c.color.a * c.alpha));
    if (c.angle != 0)  // the screen's y runs down: an anticlockwise turn is a negative angle here
        SDL_RenderCopyEx(_renderer, g.texture, nullptr, &dst, -c.angle, nullptr, SDL_FLIP_NONE);
    else
        SDL_RenderCopy(_renderer, g.texture, nullptr, &dst);
}

DrawListRenderer::Label& DrawListRenderer::LabelFor(const DrawCmd& c) {
    Label& l = _labels[c.cacheId];
    l.lastUsed = _frame;
    // A zoomed label is kept at its canvas's size: its box and letters without the zoom.
    const float zoom = ZoomOf(c);
    const int boxW = static_cast<int>(std::lround(c.rect.w / zoom)),
              boxH = static_cast<int>(std::lround(c.rect.h / zoom));
    const int px = TextLayout::PixelSize(c.fontSize / zoom);
    // The label's own colour is baked in (emoji keep theirs); only its opacity is applied at draw.
    const std::uint32_t rgb = static_cast<std::uint32_t>(Byte(c.color.r)) << 16 |
                              static_cast<std::uint32_t>(Byte(c.color.g)) << 8 | Byte(c.color.b);
    if (l.texture && l.version == c.version && l.boxW == boxW && l.boxH == boxH && l.px == px &&
        l.rgb == rgb && l.caret == c.caret && l.caretShown == c.caretShown && l.wrap == c.wrap &&
        l.align == c.align)
        return l;
    l.version = c.version;
    l.boxW = boxW;
    l.boxH = boxH;
    l.px = px;
    l.rgb = rgb;
    l.caret = c.caret;
    l.caretShown = c.caretShown;
    l.wrap = c.wrap;
    l.align = c.align;
    if (zoom != 1) {
        DrawCmd base = c;
        base.rect.w /= zoom, base.rect.h /= zoom, base.fontSize /= zoom, base.zoom = 1;
        RenderLabel(base, l);
    } else {
        RenderLabel(c, l);
    }
    return l;
}

void DrawListRenderer::RenderLabel(const DrawCmd& c, Label& into) {
    ++_labelRenders;
    if (into.texture) SDL_DestroyTexture(into.texture);
    into.texture = nullptr;
    into.w = into.h = 0;
    _layout.Lay(c, _fonts, _laid);
    const int w = _laid.width, h = _laid.height;
    if (w <= 0 || h <= 0) return;
    SDL_Surface* out = NewSurface(w, h);
    if (!out) return;
    const std::uint8_t br = static_cast<std::uint8_t>(into.rgb >> 16),
                       bg = static_cast<std::uint8_t>(into.rgb >> 8),
                       bb = static_cast<std::uint8_t>(into.rgb);
    for (const GlyphRun& g : _laid.glyphs) {
        if (g.face == Face::Emoji) {
            Glyph& e = GlyphFor(g.text, _laid.lineHeight, true);
            if (e.surface) BlitOver(e.surface, out, g.x, g.y);
            continue;
        }
        const TextRun& run = c.runs[g.run];
        const SDL_Color col = run.useBase ? SDL_Color{br, bg, bb, 255}
                                          : SDL_Color{Byte(run.color.r), Byte(run.color.g), Byte(run.color.b),
                                                      Byte(run.color.a)};
        _scratch.assign(g.text);
        if (SDL_Surface* s =
                AsArgb(TTF_RenderUTF8_Blended(_fonts.Writing(g.face, into.px), _scratch.c_str(), col))) {
            BlitOver(s, out, g.x, g.y);
            SDL_FreeSurface(s);
        }
    }
    if (_laid.caretX >= 0) {
        const SDL_Rect r{_laid.caretX, _laid.caretY, _laid.caretW, _laid.lineHeight};
        SDL_FillRect(out, &r, 0xFF000000u | into.rgb);
    }
    into.texture = SDL_CreateTextureFromSurface(_renderer, out);
    SDL_FreeSurface(out);
    if (!into.texture) return;
    SDL_SetTextureBlendMode(into.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(into.texture, SDL_ScaleModeLinear);  // smooth when drawn zoomed
    into.w = w;
    into.h = h;
}

void DrawListRenderer::DrawText(const DrawCmd& c) {
    if (!c.runs || c.runCount == 0) return;
    Label& l = LabelFor(c);
    if (!l.texture) return;
    const SDL_Rect dst = LabelRect(c, l);
    if (c.clip) PushClip(c.rect);
    SDL_SetTextureAlphaMod(l.texture, Byte(c.color.a * c.alpha));
    SDL_RenderCopy(_renderer, l.texture, nullptr, &dst);
    if (c.clip) PopClip();
}

void DrawListRenderer::Sweep() {
    // Labels and glyphs not drawn for a while (a closed page) give their textures back.
    const std::int64_t old = _frame - 300;
    for (auto it = _labels.begin(); it != _labels.end();) {
        if (it->second.lastUsed < old) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = _labels.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _glyphs.begin(); it != _glyphs.end();) {
        if (it->second.lastUsed < old) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            SDL_FreeSurface(it->second.surface);
            it = _glyphs.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Engine::Sdl
