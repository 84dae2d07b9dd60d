#include "lib/ui/OrientationLayoutSwitch.h"

#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"
#include "lib/ui/DeviceOrientationManager.h"

namespace KestovaLib::Ui {

void OrientationLayoutSwitch::Describe(Engine::TypeInfo<OrientationLayoutSwitch>& t) {
    t.Field("_verticalLayouts", &OrientationLayoutSwitch::_verticalLayouts)
        .Field("_horizontalLayouts", &OrientationLayoutSwitch::_horizontalLayouts);
}

void OrientationLayoutSwitch::Awake() {
    RefreshLayouts();
    _isVertical = DeviceOrientationManager::IsVertical();
}

void OrientationLayoutSwitch::Update() {
    const bool vertical = DeviceOrientationManager::IsVertical();
    if (vertical == _isVertical) return;
    RefreshLayouts();
    _isVertical = vertical;
}

void OrientationLayoutSwitch::RefreshLayouts() {
    const bool vertical = DeviceOrientationManager::IsVertical();
    for (Engine::GameObject* layout : _horizontalLayouts)
        if (layout) layout->SetActive(!vertical);
    for (Engine::GameObject* layout : _verticalLayouts)
        if (layout) layout->SetActive(vertical);
}

}  // namespace KestovaLib::Ui
