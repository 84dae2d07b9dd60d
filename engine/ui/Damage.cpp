#include "engine/ui/Damage.h"

#include <algorithm>
#include <cmath>

namespace Engine {

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    if (r.Empty()) r = {};
    return r;
}

PixelRect PixelRect::Union(const PixelRect& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelRect ToPixelRect(const Rect& r, int height, int pad) {
    const auto lo = [](float v) { return static_cast<int>(std::floor(std::clamp(v, -1e6f, 1e6f))); };
    const auto hi = [](float v) { return static_cast<int>(std::ceil(std::clamp(v, -1e6f, 1e6f))); };
    const float h = static_cast<float>(height);
    return {lo(r.x) - pad, lo(h - (r.y + r.h)) - pad, hi(r.x + r.w) + pad, hi(h - r.y) + pad};
}

PixelRect InnerPixelRect(const Rect& r, int height) {
    const auto lo = [](float v) { return static_cast<int>(std::ceil(std::clamp(v, -1e6f, 1e6f))); };
    const auto hi = [](float v) { return static_cast<int>(std::floor(std::clamp(v, -1e6f, 1e6f))); };
    const float h = static_cast<float>(height);
    PixelRect p{lo(r.x), lo(h - (r.y + r.h)), hi(r.x + r.w), hi(h - r.y)};
    if (p.Empty()) p = {};
    return p;
}

FrameDamage::FrameDamage() {
    _shown.reserve(1024);
    _next.reserve(1024);
    _boundsOfNext.reserve(1024);
    _rects.reserve(64);
    _clips.reserve(64);
    _inner.reserve(64);
    _covers.reserve(1024);
    _shows.reserve(1024);
    _changes.reserve(256);
    for (Layer& l : _layers) l.items.reserve(256);
}

const std::vector<std::uint8_t>& FrameDamage::ShownIn(const PixelRect& region, std::size_t end) const {
    _shows.assign(_next.size(), 0);
    // From the front back: the few largest covers seen so far hide what lies wholly under them.
    constexpr int kCovers = 8;
    PixelRect covers[kCovers];
    int n = 0;
    for (std::size_t i = std::min(end, _next.size()); i-- > 0;) {
        const Entry& e = _next[i];
        if (e.kind == DrawKind::PushClip || e.kind == DrawKind::PopClip) {
            _shows[i] = 1;
            continue;
        }
        const PixelRect b = e.bounds.Intersect(region);
        if (b.Empty()) continue;
        bool hidden = false;
        for (int k = 0; k < n && !hidden; ++k) hidden = covers[k].Contains(b);
        if (hidden) continue;
        _shows[i] = 1;
        const PixelRect c = e.cover.Intersect(region);
        if (c.Empty()) continue;
        if (n < kCovers) {
            covers[n++] = c;
            continue;
        }
        int smallest = 0;
        for (int k = 1; k < kCovers; ++k)
            if (covers[k].Area() < covers[smallest].Area()) smallest = k;
        if (covers[smallest].Area() < c.Area()) covers[smallest] = c;
    }
    return _shows;
}

FrameDamage::Entry FrameDamage::Of(const DrawCmd& c, const PixelRect& clip, const PixelRect& inner,
                                   int height, TextBounds& text) const {
    std::uint64_t glyph = 0;
    PixelRect bounds, cover;
    const bool opaque = c.color.a * c.alpha >= 1.0f;
    switch (c.kind) {
        case DrawKind::Rect:
            bounds = ToPixelRect(c.rect, height);
            if (opaque) cover = InnerPixelRect(c.rect, height);
            break;
        case DrawKind::RoundedRect: {
            bounds = ToPixelRect(c.rect, height);
            if (!opaque) break;
            // The wider of its two straight bands: the corners are smoothed, the bands are not.
            const float r = std::ceil(std::max(0.0f, std::min({c.radius, c.rect.w / 2, c.rect.h / 2}))) + 1;
            const PixelRect across =
                InnerPixelRect({c.rect.x, c.rect.y + r, c.rect.w, c.rect.h - 2 * r}, height);
            const PixelRect down =
                InnerPixelRect({c.rect.x + r, c.rect.y, c.rect.w - 2 * r, c.rect.h}, height);
            cover = across.Area() >= down.Area() ? across : down;
            break;
        }
        case DrawKind::Text:
            bounds = text.BoundsOf(c, height);
            if (c.clip) bounds = bounds.Intersect(ToPixelRect(c.rect, height));
            break;
        case DrawKind::Icon: {
            glyph = 1469598103934665603ull;  // FNV-1a of the glyph's bytes
            for (unsigned char b : c.glyph) glyph = (glyph ^ b) * 1099511628211ull;
            glyph ^= c.glyph.size();
            // An emoji's ink may stand a little out of its rect, and a turned one sweeps the circle
            // around it.
            const float side =
                c.angle != 0 ? std::hypot(c.rect.w, c.rect.h) : std::max(c.rect.w, c.rect.h) * 1.25f;
            const Vector2 m = c.rect.Center();
            bounds = ToPixelRect({m.x - side / 2, m.y - side / 2, side, side}, height, 2);
            break;
        }
        case DrawKind::PushClip:
            bounds = ToPixelRect(c.rect, height);  // a clip that moves changes what it lets show
            break;
        case DrawKind::PopClip:
            break;
        case DrawKind::Pixels:
            bounds = ToPixelRect(c.rect, height);
            break;
    }
    const bool isText = c.kind == DrawKind::Text;
    const bool versioned = isText || c.kind == DrawKind::Pixels;  // a video's next picture changes its rect
    return {c.kind,
            isText && c.wrap,
            isText && c.clip,
            isText ? c.align : TextAlign::MiddleCenter,
            c.rect,
            c.color,
            c.alpha,
            c.kind == DrawKind::RoundedRect ? c.radius : 0.0f,
            isText ? c.fontSize : 0.0f,
            c.kind == DrawKind::Icon ? c.angle : 0.0f,
            isText ? c.caret : -1,
            isText && c.caretShown,
            isText ? c.runCount : 0u,
            versioned ? c.cacheId : 0u,
            versioned ? c.version : 0u,
            glyph,
            bounds.Intersect(clip),
            cover.Intersect(inner)};
}

void FrameDamage::Add(const PixelRect& in) {
    PixelRect r = in.Intersect({0, 0, _nextWidth, _nextHeight});
    if (r.Empty()) return;
    // Rectangles that overlap become one, so no pixel is drawn twice over.
    for (std::size_t i = 0; i < _rects.size();) {
        if (_rects[i].Touches(r)) {
            r = r.Union(_rects[i]);
            _rects[i] = _rects.back();
            _rects.pop_back();
            i = 0;
        } else {
            ++i;
        }
    }
    _rects.push_back(r);
}

bool FrameDamage::Hidden(std::size_t i, const PixelRect& r) const {
    for (const Cover& c : _covers)
        if (c.after > i && c.rect.Contains(r)) return true;
    return false;
}

void FrameDamage::Compare(const DrawList& list, int width, int height, TextBounds& text) {
    _nextWidth = width, _nextHeight = height;
    _next.clear();
    _boundsOfNext.clear();
    _clips.clear();
    _inner.clear();
    const PixelRect screen{0, 0, width, height};
    PixelRect clip = screen, inner = screen;
    for (const DrawCmd& c : list.Commands()) {
        _next.push_back(Of(c, clip, inner, height, text));
        _boundsOfNext.push_back(_next.back().bounds);
        if (c.kind == DrawKind::PushClip) {
            _clips.push_back(clip);
            _inner.push_back(inner);
            clip = clip.Intersect(ToPixelRect(c.rect, height));
            inner = inner.Intersect(InnerPixelRect(c.rect, height));
        } else if (c.kind == DrawKind::PopClip && !_clips.empty()) {
            clip = _clips.back();
            _clips.pop_back();
            inner = _inner.back();
            _inner.pop_back();
        }
    }

    _rects.clear();
    _changes.clear();
    ++_compares;
    _full = !_valid || width != _width || height != _height;
    if (width != _width || height != _height)
        for (Layer& l : _layers) l.valid = false;  // their pictures hold another screen's pixels
    if (!_full) {
        // The same items at the start and at the end draw the same pixels; in between, items are
        // paired in order and each pair that differs damages both its bounds.
        const std::size_t no = _shown.size(), nn = _next.size();
        std::size_t p = 0;
        while (p < no && p < nn && _shown[p] == _next[p]) ++p;
        std::size_t s = 0;
        while (s < no - p && s < nn - p && _shown[no - 1 - s] == _next[nn - 1 - s]) ++s;
        // What stays in front, opaque, in both lists: an item paired with its equal, or the same end.
        const std::size_t end = std::max(no, nn) - s;
        _covers.clear();
        for (std::size_t k = p; k < std::min(no, nn) - s; ++k)
            if (!_next[k].cover.Empty() && _shown[k] == _next[k]) _covers.push_back({k, _next[k].cover});
        for (std::size_t t = 0; t < s; ++t)
            if (!_next[nn - 1 - t].cover.Empty()) _covers.push_back({end, _next[nn - 1 - t].cover});
        for (std::size_t i = p; i < end; ++i) {
            const bool inOld = i < no - s, inNew = i < nn - s;
            if (inOld && inNew && _shown[i] == _next[i]) continue;
            if (inOld && !Hidden(i, _shown[i].bounds)) Add(_shown[i].bounds);
            if (inNew && !Hidden(i, _next[i].bounds)) Add(_next[i].bounds);
            // An item that went is drawn no more: what it covered is redrawn from the items that
            // stay after it, which start at the end's first.
            if (inOld) _changes.push_back({std::min(i, nn - s), _shown[i].bounds});
            if (inNew) _changes.push_back({i, _next[i].bounds});
        }
        while (_rects.size() > MaxRects) {  // the pair whose union adds the least area goes first
            std::size_t a = 0, b = 1;
            long long best = -1;
            for (std::size_t i = 0; i < _rects.size(); ++i)
                for (std::size_t j = i + 1; j < _rects.size(); ++j) {
                    const long long grow =
                        _rects[i].Union(_rects[j]).Area() - _rects[i].Area() - _rects[j].Area();
                    if (best < 0 || grow < best) best = grow, a = i, b = j;
                }
            const PixelRect merged = _rects[a].Union(_rects[b]);
            _rects[b] = _rects.back();
            _rects.pop_back();
            _rects[a] = _rects.back();
            _rects.pop_back();
            Add(merged);
        }
        // A rounded corner cut by the region's edge may be smoothed a little apart from the same
        // corner drawn whole (the page's canvas smooths a curve clipped and unclipped alike only
        // when it is drawn whole): a region takes in every corner it touches. Corners are small,
        // so the region grows by little.
        for (bool grown = true; grown;) {
            grown = false;
            for (const Entry& e : _next) {
                if (e.kind != DrawKind::RoundedRect || e.bounds.Empty()) continue;
                const float r = std::min({e.radius, e.rect.w / 2, e.rect.h / 2});
                if (r <= 0.5f) continue;
                const Rect corners[4] = {{e.rect.x, e.rect.y, r, r},
                                         {e.rect.x + e.rect.w - r, e.rect.y, r, r},
                                         {e.rect.x, e.rect.y + e.rect.h - r, r, r},
                                         {e.rect.x + e.rect.w - r, e.rect.y + e.rect.h - r, r, r}};
                for (const Rect& corner : corners) {
                    const PixelRect box = ToPixelRect(corner, _nextHeight).Intersect(e.bounds);
                    for (const PixelRect& region : _rects)
                        if (region.Touches(box) && region.Union(box) != region) {
                            Add(box);
                            grown = true;
                            break;
                        }
                }
            }
        }
        long long area = 0;
        for (const PixelRect& r : _rects) area += r.Area();
        _full = static_cast<double>(area) > FullShare * static_cast<double>(screen.Area());
    }
    if (_full) {
        _rects.clear();
        if (!screen.Empty()) _rects.push_back(screen);
    }
}

std::size_t FrameDamage::FirstChangeIn(const PixelRect& region) const {
    std::size_t first = _next.size();
    for (const Change& c : _changes)
        if (c.at < first && c.bounds.Touches(region)) first = c.at;
    return first;
}

bool FrameDamage::Holds(const Layer& l) const {
    // The items under the change that reach the picture are the ones it was drawn from.
    std::size_t k = 0;
    for (std::size_t i = 0; i < l.below && i < _next.size(); ++i) {
        if (!_next[i].bounds.Touches(l.rect)) continue;
        if (k >= l.items.size() || l.items[k].first != i || !(l.items[k].second == _next[i])) return false;
        ++k;
    }
    return k == l.items.size() && l.below <= _next.size();
}

void FrameDamage::Fill(Layer& l, const PixelRect& rect, std::size_t below) {
    l.rect = rect;
    l.below = below;
    l.items.clear();
    for (std::size_t i = 0; i < below; ++i)
        if (_next[i].bounds.Touches(rect)) l.items.push_back({static_cast<std::uint32_t>(i), _next[i]});
    l.valid = true;
    l.used = _compares;
}

FrameDamage::LayerUse FrameDamage::LayerFor(const PixelRect& region) {
    LayerUse use;
    if (_full || region.Empty()) return use;
    const std::size_t first = FirstChangeIn(region);
    // A kept picture that holds the region, drawn from items that have not changed since.
    int best = -1;
    for (int s = 0; s < MaxLayers; ++s) {
        const Layer& l = _layers[s];
        if (!l.valid || l.below > first || !l.rect.Contains(region)) continue;
        if (best >= 0 && _layers[best].below >= l.below) continue;
        if (Holds(l)) best = s;
    }
    if (best >= 0) {
        _layers[best].used = _compares;
        ++_layersKept;
        return {best, _layers[best].below, _layers[best].rect, false};
    }
    int under = 0;
    for (std::size_t i = 0; i < first && under < LayerMinItems; ++i) {
        const Entry& e = _next[i];
        if (e.kind != DrawKind::PushClip && e.kind != DrawKind::PopClip && e.bounds.Touches(region)) ++under;
    }
    if (under < LayerMinItems) return use;
    // A new picture, a little larger than the region so that a change that grows and shrinks (a
    // pulse) soon finds one that holds it; the same change's last picture grows to take it in.
    const int mx = std::max(4, (region.x1 - region.x0) / 8), my = std::max(4, (region.y1 - region.y0) / 8);
    PixelRect rect = PixelRect{region.x0 - mx, region.y0 - my, region.x1 + mx, region.y1 + my}.Intersect(
        {0, 0, _nextWidth, _nextHeight});
    int slot = -1;
    for (int s = 0; s < MaxLayers && slot < 0; ++s) {
        const Layer& l = _layers[s];
        if (l.valid && l.below == first && l.rect.Touches(rect) &&
            l.rect.Union(rect).Area() <= 2 * rect.Area())
            slot = s, rect = l.rect.Union(rect);
    }
    if (slot < 0) {  // the one used longest ago
        slot = 0;
        for (int s = 1; s < MaxLayers; ++s) {
            const Layer& a = _layers[s];
            const Layer& b = _layers[slot];
            if ((!a.valid && b.valid) || (a.valid == b.valid && a.used < b.used)) slot = s;
        }
    }
    Fill(_layers[slot], rect, first);
    ++_layersMade;
    return {slot, first, rect, true};
}

void FrameDamage::DropLayer(int slot) {
    if (slot >= 0 && slot < MaxLayers) _layers[slot].valid = false;
}

void FrameDamage::Forget() {
    _valid = false;
    for (Layer& l : _layers) l.valid = false;
}

void FrameDamage::Shown() {
    std::swap(_shown, _next);
    _width = _nextWidth, _height = _nextHeight;
    _valid = true;
}

}  // namespace Engine
