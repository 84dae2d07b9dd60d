#include "game/GameTypes.h"

#include "engine/TypeRegistry.h"
#include "game/ActionLog.h"
#include "game/Clock.h"
#include "game/LanguageSelection.h"
#include "game/Main.h"
#include "game/MainMenuSettings.h"
#include "game/MenuSelection.h"

void RegisterGameTypes() {
    using Engine::TypeRegistry;
    TypeRegistry::Register<LanguageSelection>("LanguageSelection");
    TypeRegistry::Register<Main>("Main");
    TypeRegistry::Register<Clock>("Clock");
    TypeRegistry::Register<ActionLog>("ActionLog");
    TypeRegistry::Register<MainMenuSettings>("MainMenuSettings");
    TypeRegistry::Register<MenuSelection>("MenuSelection");
    RegisterStreamingTypes();
    RegisterEconomyTypes();
    RegisterFeelTypes();
}
