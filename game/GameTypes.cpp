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

void RegisterGameTypesPart(int part) {
    using Engine::TypeRegistry;
    switch (part) {
        case 0:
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
            break;
        case 1:
            RegisterStreamingTypes();
            break;
        case 2:
            RegisterEconomyTypes();
            break;
        case 3:
            RegisterFeelTypes();
            break;
    }
}

void RegisterGameTypes() {
    for (int part = 0; part < kGameTypeParts; ++part) RegisterGameTypesPart(part);
}
