#include "game/GameTypes.h"

#include "engine/TypeRegistry.h"
#include "game/LanguageSelection.h"

void RegisterGameTypes() { Engine::TypeRegistry::Register<LanguageSelection>("LanguageSelection"); }
