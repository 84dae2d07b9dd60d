#pragma once
#include <vector>

#include "engine/MonoBehaviour.h"

namespace Engine {
template <class T>
class TypeInfo;
}

namespace KestovaLib::Ui {

// Shows one set of objects while the game is held upright and another while it is held
// sideways, switching once a turn of the device has lasted. The first one in a scene starts
// orientation tracking.
class OrientationLayoutSwitch : public Engine::MonoBehaviour {
public:
    static void Describe(Engine::TypeInfo<OrientationLayoutSwitch>& t);

    std::vector<Engine::GameObject*> _verticalLayouts;    // scene data: shown while upright
    std::vector<Engine::GameObject*> _horizontalLayouts;  // scene data: shown while sideways

protected:
    void Awake() override;
    void Update() override;

private:
    void RefreshLayouts();

    bool _isVertical = false;  // the orientation the layouts were last set for
};

}  // namespace KestovaLib::Ui
