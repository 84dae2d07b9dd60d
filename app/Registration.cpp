#include "app/Registration.h"

#include "engine/TypeRegistry.h"
#include "engine/ui/UiTypes.h"

void RegisterAllTypes() {
    Engine::RegisterEngineTypes();
    Engine::RegisterUiTypes();
}
