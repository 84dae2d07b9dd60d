#include "app/Registration.h"

#include "engine/TypeRegistry.h"
#include "engine/ui/UiTypes.h"
#include "game/GameTypes.h"
#include "input/InputTypes.h"
#include "lib/localization/LocalizationTypes.h"
#include "lib/ui/UiHelperTypes.h"
#include "lib/utils/FrameEventsListener.h"

void RegisterAllTypes() {
    Engine::RegisterEngineTypes();
    Engine::RegisterUiTypes();
    Engine::TypeRegistry::Register<KestovaLib::Utils::FrameEventsListener>("FrameEventsListener");
    KestovaLib::Scripts::Localization::RegisterLocalizationTypes();
    KestovaLib::Ui::RegisterUiHelperTypes();
    Game::Scripts::Utils::RegisterInputTypes();
    RegisterGameTypes();
}
