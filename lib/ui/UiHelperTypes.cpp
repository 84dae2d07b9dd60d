#include "lib/ui/UiHelperTypes.h"

#include "engine/TypeRegistry.h"
#include "lib/ui/ButtonAnimator.h"
#include "lib/ui/DeviceOrientationLockButton.h"
#include "lib/ui/OrientationLayoutSwitch.h"
#include "lib/ui/PlatformDisabledObject.h"
#include "lib/ui/RectLayout.h"
#include "lib/ui/RotationScript.h"
#include "lib/ui/TouchEventsListener.h"

namespace KestovaLib::Ui {

// EmptyGraphic is the UI toolkit's own and is registered with it.
void RegisterUiHelperTypes() {
    Engine::TypeRegistry::Register<OrientationLayoutSwitch>("OrientationLayoutSwitch");
    Engine::TypeRegistry::Register<DeviceOrientationLockButton>("DeviceOrientationLockButton");
    Engine::TypeRegistry::Register<RectLayout>("RectLayout");
    Engine::TypeRegistry::Register<ButtonAnimator>("ButtonAnimator");
    Engine::TypeRegistry::Register<RotationScript>("RotationScript");
    Engine::TypeRegistry::Register<PlatformDisabledObject>("PlatformDisabledObject");
    Engine::TypeRegistry::Register<Scripts::Utils::TouchEventsListener>("TouchEventsListener");
}

}  // namespace KestovaLib::Ui
