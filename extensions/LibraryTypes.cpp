#include "extensions/LibraryTypes.h"

#include "engine/TypeRegistry.h"
#include "engine/ui/UiTypes.h"
#include "input/InputTypes.h"
#include "lib/ads/AdsManager.h"
#include "lib/localization/LocalizationTypes.h"
#include "lib/ui/UiHelperTypes.h"
#include "lib/utils/FrameEventsListener.h"

namespace KestovaLib {

void RegisterTypes() {
    Engine::RegisterEngineTypes();
    Engine::RegisterUiTypes();
    Utils::RegisterUtilsTypes();
    Scripts::Localization::RegisterLocalizationTypes();
    Ui::RegisterUiHelperTypes();
    Ads::RegisterAdsTypes();
    Game::Scripts::Utils::RegisterInputTypes();
}

}  // namespace KestovaLib
