#pragma once
#include <array>
#include <vector>

#include "engine/Math.h"

namespace Game::Scripts::Utils {

struct VectorUtils {
    // Every component in [min, max], both ends included.
    static bool IsClamped(Engine::Vector3 vec, float min, float max);
    // 24 directions of length `radius`: for each axis, the axis both ways, then with each other
    // axis their sum's direction both ways and their difference's direction. The sum diagonals
    // come out twice, once from each of their two axes.
    static std::vector<Engine::Vector3> GetVectorStar(float radius);
    // Eased from a to b. The polynomial takes t as it is and only its result is clamped to 0..1,
    // so a t outside 0..1 need not land on an end it was nearer to.
    static Engine::Vector3 SmoothLerp(Engine::Vector3 a, Engine::Vector3 b, float t);
    static Engine::Vector3 SmoothestLerp(Engine::Vector3 a, Engine::Vector3 b, float t);

private:
    static constexpr std::array<Engine::Vector3, 3> _basicDirections{
        {Engine::Vector3(1, 0, 0), Engine::Vector3(0, 1, 0), Engine::Vector3(0, 0, 1)}};
};

}  // namespace Game::Scripts::Utils
