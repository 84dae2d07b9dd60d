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

namespace {
void RegisterCoreTypes() {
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
}
}  // namespace

void RegisterGameTypesPart(int part) {
    // Through a table, so each part stays a function of its own (the optimizer folds a function
    // called once into its caller): a browser compiles a function when it first runs, and a
    // start in steps then compiles each part in its own step, not all of them in the first.
    static void (*const kParts[kGameTypeParts])() = {RegisterCoreTypes, RegisterStreamingTypes,
                                                     RegisterEconomyTypes, RegisterFeelTypes};
    if (part >= 0 && part < kGameTypeParts) kParts[part]();
}

void RegisterGameTypes() {
    for (int part = 0; part < kGameTypeParts; ++part) RegisterGameTypesPart(part);
}
