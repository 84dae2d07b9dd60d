#pragma once
#include <cmath>

#include "engine/Math.h"

namespace Engine {

// A rotation as a unit quaternion; the default is no rotation.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {}; }
    // `degrees` around `axis` (any length above zero), counter-clockwise looking down the axis.
    static Quaternion AngleAxis(float degrees, Vector3 axis) {
        const Vector3 n = Normalize(axis);
        const float half = degrees * (3.14159265358979f / 180.0f) * 0.5f;
        const float s = std::sin(half);
        return {n.x * s, n.y * s, n.z * s, std::cos(half)};
    }

    // First `o`, then this.
    constexpr Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    // `v` turned by this rotation.
    constexpr Vector3 operator*(Vector3 v) const {
        const Vector3 u{x, y, z};
        const Vector3 t = Cross(u, v) * 2.0f;
        return v + t * w + Cross(u, t);
    }
    constexpr bool operator==(const Quaternion&) const = default;
};

// The rotation that undoes `q`.
constexpr Quaternion Inverse(Quaternion q) {
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (n <= 0) return {};
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

}  // namespace Engine
