#include "app/Registration.h"

#include "engine/TypeRegistry.h"
#include "engine/ui/UiTypes.h"
#include "extensions/LibraryTypes.h"
#include "game/GameTypes.h"
#include "input/InputTypes.h"
#include "lib/ads/AdsManager.h"
#include "lib/localization/LocalizationTypes.h"
#include "lib/ui/UiHelperTypes.h"
#include "lib/utils/FrameEventsListener.h"

void RegisterTypesPart(int part) {
    if (part < Engine::kEngineTypeParts) {
        Engine::RegisterEngineTypesPart(part);
        return;
    }
    switch (part - Engine::kEngineTypeParts) {
        case 0:
            Engine::RegisterUiTypes();
            break;
        case 1:
            KestovaLib::Utils::RegisterUtilsTypes();
            KestovaLib::Scripts::Localization::RegisterLocalizationTypes();
            KestovaLib::Ui::RegisterUiHelperTypes();
            break;
        case 2:
            KestovaLib::Ads::RegisterAdsTypes();
            Game::Scripts::Utils::RegisterInputTypes();
            // The library's one call last: whatever module it registers that the parts above do
            // not name is still registered (what they did name, it leaves as it is).
            KestovaLib::RegisterTypes();
            break;
        default:
            RegisterGameTypesPart(part - Engine::kEngineTypeParts - 3);
            break;
    }
}

void RegisterAllTypes() {
    for (int part = 0; part < kTypeRegistrationParts; ++part) RegisterTypesPart(part);
}
