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

private:
    // Each target's angles as this script has turned them. Read back from a rotation, the angle
    // about x never passes 90°, so the script keeps its own sums instead.
    struct Spun {
        Engine::Transform* target = nullptr;
        Engine::Vector3 angles;
    };
    std::vector<Spun> _spun;
};

}  // namespace KestovaLib::Ui
