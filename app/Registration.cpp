#include "app/Registration.h"

#include "engine/TypeRegistry.h"
#include "engine/ui/UiTypes.h"
#include "lib/utils/FrameEventsListener.h"

void RegisterAllTypes() {
    Engine::RegisterEngineTypes();
    Engine::RegisterUiTypes();
    Engine::TypeRegistry::Register<KestovaLib::Utils::FrameEventsListener>("FrameEventsListener");
}
