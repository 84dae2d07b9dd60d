#include "app/Registration.h"

#include "engine/TypeRegistry.h"
#include "lib/utils/FrameEventsListener.h"

void RegisterAllTypes() {
    Engine::RegisterEngineTypes();
    Engine::TypeRegistry::Register<KestovaLib::Utils::FrameEventsListener>("FrameEventsListener");
}
