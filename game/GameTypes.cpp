#include "game/GameTypes.h"

#include "engine/TypeRegistry.h"
#include "game/ActionLog.h"
#include "game/Admob.h"
#include "game/Clock.h"
#include "game/LanguageSelection.h"
#include "game/Main.h"
#include "game/MainMenuSettings.h"
#include "game/MenuSelection.h"
#include "game/SaveNotice.h"
#include "game/SpokenText.h"
#include "game/UpdateNotice.h"

void RegisterGameTypes() {
    using Engine::TypeRegistry;
    TypeRegistry::Register<LanguageSelection>("LanguageSelection");
    TypeRegistry::Register<Main>("Main");
    TypeRegistry::Register<Clock>("Clock");
    TypeRegistry::Register<ActionLog>("ActionLog");
    TypeRegistry::Register<MainMenuSettings>("MainMenuSettings");
    TypeRegistry::Register<MenuSelection>("MenuSelection");
    TypeRegistry::Register<SaveNotice>("SaveNotice");
    TypeRegistry::Register<UpdateNotice>("UpdateNotice");
    TypeRegistry::Register<SpokenText>("SpokenText");
    TypeRegistry::Register<Admob>("Admob");
    RegisterStreamingTypes();
    RegisterEconomyTypes();
    RegisterFeelTypes();
}
