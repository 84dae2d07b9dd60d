#pragma once
#include "engine/Math.h"

namespace Engine {

// An axis-aligned rectangle: its lowest corner and its size. On screen, in pixels with the origin
// at the bottom left like the pointer.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + w; }
    constexpr float yMax() const { return y + h; }
    constexpr float width() const { return w; }
    constexpr float height() const { return h; }
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    constexpr Vector2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    Rect Intersect(const Rect& o) const;
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace Engine
