#include "extensions/VectorExtensions.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "extensions/VectorUtils.h"

namespace Game::Scripts::Extensions {
using Game::Scripts::Utils::VectorUtils;

Vector3 Round(Vector3 vec) {
    return {Engine::RoundToEven(vec.x), Engine::RoundToEven(vec.y), Engine::RoundToEven(vec.z)};
}

Vector3 LerpTo(Vector3 a, Vector3 b, float t) { return a + (b - a) * Engine::Clamp01(t); }
Vector3 LerpSmoothTo(Vector3 a, Vector3 b, float t) { return VectorUtils::SmoothLerp(a, b, t); }
Vector3 LerpSmoothestTo(Vector3 a, Vector3 b, float t) { return VectorUtils::SmoothestLerp(a, b, t); }

Vector3 AddRandom(Vector3 vec, float rangeMin, float rangeMax) {
    const float rx = Engine::Random::Range(rangeMin, rangeMax);
    const float ry = Engine::Random::Range(rangeMin, rangeMax);
    const float rz = Engine::Random::Range(rangeMin, rangeMax);
    return vec + Vector3(rx, ry, rz);
}

Vector3 RayCast(const Engine::Plane& plane, Vector3 rayOrigin, Vector3 rayDirection) {
    const Vector3 u = Engine::Normalize(rayDirection);
    const float q = Engine::Dot(u, plane.normal);
    if (!Engine::Approximately(q, 0)) {
        const float s = (-Engine::Dot(rayOrigin, plane.normal) - plane.distance) / q;
        if (s > 0) return rayOrigin + u * s;
    }
    Engine::Log::Error("ray cast did not hit the plane");
    return {};
}

}  // namespace Game::Scripts::Extensions
