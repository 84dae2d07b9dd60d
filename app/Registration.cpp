#include "app/Registration.h"

#include "engine/TypeRegistry.h"

void RegisterAllTypes() { Engine::RegisterEngineTypes(); }
