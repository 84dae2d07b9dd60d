#pragma once
#include "engine/Math.h"
#include "engine/Plane.h"

namespace Game::Scripts::Extensions {
using Engine::Vector2;
using Engine::Vector3;
using Engine::Vector4;

// ---- component picks and replacements
constexpr Vector3 SetZ(Vector3 v, float z) { return {v.x, v.y, z}; }
constexpr Vector3 SetY(Vector3 v, float y) { return {v.x, y, v.z}; }
// From a 2-vector: (x, y, 0), the 2-vector's own y dropped.
constexpr Vector3 SetY(Vector2 v, float y) { return {v.x, y, 0}; }
constexpr Vector3 X0Z(Vector3 v) { return {v.x, 0, v.z}; }
constexpr Vector3 X0Y(Vector2 v) { return {v.x, 0, v.y}; }
constexpr Vector2 XY(Vector3 v) { return {v.x, v.y}; }
constexpr Vector2 YZ(Vector3 v) { return {v.y, v.z}; }
constexpr Vector2 ZX(Vector3 v) { return {v.z, v.x}; }
constexpr Vector2 XZ(Vector3 v) { return {v.x, v.z}; }
constexpr Vector2 XY(Vector4 v) { return {v.x, v.y}; }
constexpr Vector2 YZ(Vector4 v) { return {v.y, v.z}; }
constexpr Vector2 ZW(Vector4 v) { return {v.z, v.w}; }
constexpr Vector2 WX(Vector4 v) { return {v.w, v.x}; }

// Each component to the nearest whole number, an exact half to the even neighbour.
Vector3 Round(Vector3 vec);
// From a to b, t clamped to 0..1.
Vector3 LerpTo(Vector3 a, Vector3 b, float t);
Vector3 LerpSmoothTo(Vector3 a, Vector3 b, float t);
Vector3 LerpSmoothestTo(Vector3 a, Vector3 b, float t);
// `vec` moved by a random amount in [rangeMin, rangeMax] on each axis, drawn x, y, z.
Vector3 AddRandom(Vector3 vec, float rangeMin, float rangeMax);
// Where the ray from `rayOrigin` along `rayDirection` meets `plane`. A miss (the plane behind the
// origin, or the ray parallel to it) logs an error and gives the zero vector.
Vector3 RayCast(const Engine::Plane& plane, Vector3 rayOrigin, Vector3 rayDirection);

}  // namespace Game::Scripts::Extensions
