#pragma once
#include "engine/Math.h"

namespace Engine {

// The points p with Dot(normal, p) + distance == 0; the normal is kept at unit length.
struct Plane {
    Vector3 normal{0, 1, 0};
    float distance = 0;
    constexpr Plane() = default;
    Plane(Vector3 inNormal, float d) : normal(Normalize(inNormal)), distance(d) {}
};

}  // namespace Engine
