#include "extensions/Extensions.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "engine/Random.h"

namespace Game::Scripts::Extensions {

void SetValues(Engine::Transform& to, const Engine::Transform& from, bool setParent) {
    if (setParent) to.SetParent(from.Parent());
    to.SetPosition(from.Position());
    to.SetRotation(from.Rotation());
    to.localScale = from.localScale;
}

Engine::Vector2 GetRandomPoint(const Engine::Rect& rect) {
    const float x = Engine::Random::Range(rect.xMin(), rect.xMax());
    const float y = Engine::Random::Range(rect.yMin(), rect.yMax());
    return {x, y};
}

std::string RoundFormat(float val, int mult) {
    return fmt::format("{}", RoundMult(val, static_cast<float>(mult)));
}

std::string TimeFormat(int time, int length) {
    if (length < 0) throw std::invalid_argument("TimeFormat: the length cannot be negative");
    std::string s = std::to_string(time);
    s.resize(std::min(s.size(), static_cast<std::size_t>(length)));
    s.insert(0, static_cast<std::size_t>(length) - s.size(), '0');
    return s;
}

bool RandomChance(float val) { return Engine::Random::Value() <= val; }

float Difference(float val, float to) { return std::fabs(val - to); }

float RoundMult(float val, float mult) { return Engine::RoundToEven(val * mult) / mult; }

bool ContainsPoint(const Engine::BoxCollider& box, Engine::Vector3 point) {
    const Engine::Vector3 local = box.GetTransform().InverseTransformPoint(point);
    const Engine::Vector3 lo = box.Center() - box.Size() / 2, hi = box.Center() + box.Size() / 2;
    return lo.x < local.x && local.x < hi.x && lo.y < local.y && local.y < hi.y && lo.z < local.z &&
           local.z < hi.z;
}

}  // namespace Game::Scripts::Extensions
