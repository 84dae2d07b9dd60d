#pragma once
#include <cmath>
#include <limits>

namespace Engine {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    constexpr bool operator==(const Vector2&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y); }
    constexpr float SqrMagnitude() const { return x * x + y * y; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vector3&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
};

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr bool operator==(const Vector4&) const = default;
};

// Linear RGBA in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

}  // namespace Engine

namespace Engine {

constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Component by component.
constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// The unit vector along `v`; the zero vector when `v` is too short to have a direction.
inline Vector3 Normalize(Vector3 v) {
    const float m = v.Magnitude();
    return m > 1e-5f ? v / m : Vector3();
}

constexpr float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// -1, 0 or +1.
constexpr float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

constexpr float kRad2Deg = 57.29578f;

// The unsigned angle between two directions, in degrees; 0 when either is too short to have one.
inline float Angle(Vector3 a, Vector3 b) {
    const float d = static_cast<float>(std::sqrt(static_cast<double>(a.SqrMagnitude() * b.SqrMagnitude())));
    if (d < 1e-15f) return 0;
    const float c = Dot(a, b) / d;
    return static_cast<float>(std::acos(static_cast<double>(c < -1 ? -1 : (c > 1 ? 1 : c)))) * kRad2Deg;
}

// a and b differ by less than a millionth of the larger, or by a few of the smallest floats:
// what "equal" means for values that went through float arithmetic.
inline bool Approximately(float a, float b) {
    const float tiny = 8 * std::numeric_limits<float>::denorm_min();
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), tiny);
}

// To the nearest whole number, an exact half to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Written out rather than left to the floating-point environment's rounding mode.
inline float RoundToEven(float x) {
    const float f = std::floor(x);
    const float frac = x - f;
    if (frac > 0.5f) return f + 1;
    if (frac < 0.5f) return f;
    return std::fmod(f, 2.0f) == 0 ? f : f + 1;
}

}  // namespace Engine
