#pragma once
#include <vector>

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"

namespace Engine {
template <class T>
class TypeInfo;
class Transform;
}  // namespace Engine

namespace KestovaLib::Ui {

// Spins objects at a constant rate, for loading wheels and decorations.
class RotationScript : public Engine::MonoBehaviour {
public:
    static void Describe(Engine::TypeInfo<RotationScript>& t);

    Engine::Vector3 _speed;                    // scene data: degrees per second about local x, y, z
    bool _unscaledDeltaTime = false;           // scene data: keep turning while the game is paused
    std::vector<Engine::Transform*> _targets;  // scene data: what to spin

protected:
    void Update() override;
};

}  // namespace KestovaLib::Ui
