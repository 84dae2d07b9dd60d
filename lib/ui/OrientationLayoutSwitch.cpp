#include "lib/ui/OrientationLayoutSwitch.h"

#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Canvas.h"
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
    // While a turn has not lasted long enough for the turned layouts, the screen shows the
    // layouts in force whole (the canvas fits them in) rather than squashed onto its new shape.
    using Shape = Engine::Canvas::Shape;
    const Shape shape = DeviceOrientationManager::IsInputVertical() == vertical ? Shape::Screen
                        : vertical                                              ? Shape::Upright
                                                                                : Shape::Sideways;
    for (Engine::Canvas* canvas : Engine::Canvas::All())
        if (canvas->layoutShape != shape) canvas->layoutShape = shape;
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
