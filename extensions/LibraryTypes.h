#pragma once

namespace KestovaLib {

// Makes every component of the in-house library known to scene and template files, with the
// runtime's own widgets and components they sit on: the one call a game makes before it loads a
// scene, ahead of registering its own. Calling it again changes nothing.
//
// A game that links only some modules registers those alone: each module has its own call
// (Utils::RegisterUtilsTypes, Scripts::Localization::RegisterLocalizationTypes,
// Ui::RegisterUiHelperTypes, Ads::RegisterAdsTypes, Game::Scripts::Utils::RegisterInputTypes).
void RegisterTypes();

}  // namespace KestovaLib
