#include "lib/ui/RotationScript.h"

#include <algorithm>
#include <cmath>

#include "engine/Quaternion.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/TypeRegistry.h"

namespace KestovaLib::Ui {
namespace {

using Engine::Quaternion;
using Engine::Vector3;

constexpr float kDegrees = 180.0f / 3.14159265358979f;

// Euler angles in degrees as artists give them: turned about z first, then x, then y.
Quaternion FromEuler(Vector3 e) {
    return Quaternion::AngleAxis(e.y, {0, 1, 0}) * Quaternion::AngleAxis(e.x, {1, 0, 0}) *
           Quaternion::AngleAxis(e.z, {0, 0, 1});
}

Vector3 ToEuler(Quaternion q) {
    const float r12 = 2 * (q.y * q.z - q.x * q.w);
    const float sx = std::clamp(-r12, -1.0f, 1.0f);
    if (std::abs(sx) < 0.99999f) {
        const float r02 = 2 * (q.x * q.z + q.y * q.w);
        const float r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
        const float r10 = 2 * (q.x * q.y + q.z * q.w);
        const float r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
        return {std::asin(sx) * kDegrees, std::atan2(r02, r22) * kDegrees, std::atan2(r10, r11) * kDegrees};
    }
    // Straight up or down: z and y turn about the same axis, so all of it goes to y.
    const float r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    const float r20 = 2 * (q.x * q.z - q.y * q.w);
    return {std::asin(sx) * kDegrees, std::atan2(-r20, r00) * kDegrees, 0};
}

}  // namespace

void RotationScript::Describe(Engine::TypeInfo<RotationScript>& t) {
    t.Field("_speed", &RotationScript::_speed)
        .Field("_unscaledDeltaTime", &RotationScript::_unscaledDeltaTime)
        .Field("_targets", &RotationScript::_targets);
}

void RotationScript::Update() {
    const float dt = _unscaledDeltaTime ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime();
    const Vector3 step = _speed * dt;
    if (_spun.size() != _targets.size()) _spun.resize(_targets.size());
    for (std::size_t i = 0; i < _targets.size(); ++i) {
        Engine::Transform* target = _targets[i];
        if (!target) continue;
        Spun& s = _spun[i];
        // A target met for the first time (or swapped in the list) starts from where it stands.
        if (s.target != target) s = {target, ToEuler(target->localRotation)};
        s.angles = s.angles + step;
        // Whole turns dropped, so the sums keep their precision over hours of spinning.
        s.angles = {std::fmod(s.angles.x, 360.0f), std::fmod(s.angles.y, 360.0f),
                    std::fmod(s.angles.z, 360.0f)};
        target->localRotation = FromEuler(s.angles);
    }
}

}  // namespace KestovaLib::Ui
