#include "app/Registration.h"

#include <iterator>

#include "engine/TypeRegistry.h"
#include "engine/ui/UiTypes.h"
#include "extensions/LibraryTypes.h"
#include "game/GameTypes.h"
#include "input/InputTypes.h"
#include "lib/ads/AdsManager.h"
#include "lib/localization/LocalizationTypes.h"
#include "lib/ui/UiHelperTypes.h"
#include "lib/utils/FrameEventsListener.h"

namespace {
void RegisterUiPart() { Engine::RegisterUiTypes(); }

void RegisterLibraryPart() {
    KestovaLib::Utils::RegisterUtilsTypes();
    KestovaLib::Scripts::Localization::RegisterLocalizationTypes();
    KestovaLib::Ui::RegisterUiHelperTypes();
}

void RegisterAdsAndInputPart() {
    KestovaLib::Ads::RegisterAdsTypes();
    Game::Scripts::Utils::RegisterInputTypes();
    // The library's one call last: whatever module it registers that the parts above do not
    // name is still registered (what they did name, it leaves as it is).
    KestovaLib::RegisterTypes();
}
}  // namespace

void RegisterTypesPart(int part) {
    if (part < Engine::kEngineTypeParts) {
        Engine::RegisterEngineTypesPart(part);
        return;
    }
    // Through a table, so each part stays a function of its own (the optimizer folds a function
    // called once into its caller): a browser compiles a function when it first runs, and a
    // start in steps then compiles each part in its own step, not all of them in the first.
    static void (*const kParts[])() = {RegisterUiPart, RegisterLibraryPart, RegisterAdsAndInputPart};
    const int own = part - Engine::kEngineTypeParts;
    if (own < static_cast<int>(std::size(kParts)))
        kParts[own]();
    else
        RegisterGameTypesPart(own - static_cast<int>(std::size(kParts)));
}

void RegisterAllTypes() {
    for (int part = 0; part < kTypeRegistrationParts; ++part) RegisterTypesPart(part);
}
