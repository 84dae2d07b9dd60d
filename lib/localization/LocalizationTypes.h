#pragma once

namespace KestovaLib::Scripts::Localization {

// Makes the localization components known to scene and template files.
void RegisterLocalizationTypes();

}  // namespace KestovaLib::Scripts::Localization
