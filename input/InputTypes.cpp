#include "input/InputTypes.h"

#include "engine/TypeRegistry.h"
#include "input/GlobalTouchInputController.h"

namespace Game::Scripts::Utils {

void RegisterInputTypes() {
    Engine::TypeRegistry::Register<GlobalTouchInputController>("GlobalTouchInputController");
}

}  // namespace Game::Scripts::Utils
