#include "extensions/VectorUtils.h"

namespace Game::Scripts::Utils {
using Engine::Vector3;

namespace {
Vector3 Norm(Vector3 v) { return v / v.Magnitude(); }
}  // namespace

bool VectorUtils::IsClamped(Vector3 vec, float min, float max) {
    return vec.x >= min && vec.x <= max && vec.y >= min && vec.y <= max && vec.z >= min && vec.z <= max;
}

std::vector<Vector3> VectorUtils::GetVectorStar(float radius) {
    std::vector<Vector3> star;
    star.reserve(24);
    for (std::size_t i = 0; i < 3; ++i) {
        const Vector3 bi = _basicDirections[i];
        star.push_back(bi);
        star.push_back(-bi);
        for (std::size_t j = 0; j < 3; ++j) {
            if (j == i) continue;
            const Vector3 bj = _basicDirections[j];
            star.push_back(Norm(bi + bj));
            star.push_back(-Norm(bi + bj));
            star.push_back(Norm(bj - bi));
        }
    }
    for (Vector3& v : star) v = v * radius;
    return star;
}

Vector3 VectorUtils::SmoothLerp(Vector3 a, Vector3 b, float t) {
    const float s = Engine::Clamp01(t * t * (3 - 2 * t));
    return a + (b - a) * s;
}

Vector3 VectorUtils::SmoothestLerp(Vector3 a, Vector3 b, float t) {
    const float s = Engine::Clamp01(t * t * t * (t * (6 * t - 15) + 10));
    return a + (b - a) * s;
}

}  // namespace Game::Scripts::Utils
