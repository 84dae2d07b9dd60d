#include "lib/localization/LocalizationTypes.h"

#include "engine/TypeRegistry.h"
#include "lib/localization/LocaleResolverForText.h"
#include "lib/localization/LocalizationManager.h"
#include "lib/localization/LocalizedFormatText.h"
#include "lib/localization/SystemLanguage.h"

namespace KestovaLib::Scripts::Localization {

void RegisterLocalizationTypes() {
    RegisterSystemLanguage();
    Engine::TypeRegistry::Register<LocalizationManager>("LocalizationManager");
    Engine::TypeRegistry::Register<LocaleResolverForText>("LocaleResolverForText");
    Engine::TypeRegistry::Register<LocalizedFormatText>("LocalizedFormatText");
}

}  // namespace KestovaLib::Scripts::Localization
