// One call makes every module's components known to scene files: a scene of another game that
// names one of each loads without the game registering anything of the library itself.
#include "extensions/LibraryTypes.h"

#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "input/GlobalTouchInputController.h"
#include "lib/localization/LocaleResolverForText.h"
#include "lib/localization/LocalizationManager.h"
#include "tests/support/World.h"

TEST(LibraryTypes, OneCallRegistersEveryModuleAndASecondChangesNothing) {
    KestovaLib::RegisterTypes();
    KestovaLib::RegisterTypes();
    Engine::Testing::World w(R"({"objects":[
      {"name":"Title","components":[{"type":"Text"},{"type":"LocaleResolverForText","Key":"title"}]},
      {"name":"Frames","components":[{"type":"FrameEventsListener"}]},
      {"name":"Layout","rect":{"stretch":true},"components":[{"type":"RectLayout"}]},
      {"name":"Ads","components":[{"type":"AdsInitializer"},{"type":"BannerAdView","_adPosition":"Top"}]},
      {"name":"Touch","components":[{"type":"GlobalTouchInputController"}]}]})");
    w.RunFrames(1);
    EXPECT_NE(Game::Scripts::Utils::GlobalTouchInputController::Instance(), nullptr);
    EXPECT_EQ(w.Get<KestovaLib::Scripts::Localization::LocaleResolverForText>("Title").Key, "title");
    KestovaLib::Scripts::Localization::LocalizationManager::ResetStatics();
}
