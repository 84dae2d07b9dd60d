// Every text of the game's own screens fits its box, upright at the reference screen, in each of
// the three languages: each page and panel is shown in turn and its draw list measured with the
// desktop renderer's fonts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/Registration.h"
#include "engine/ui/UiSystem.h"
#include "game/ActionLog.h"
#include "game/BusinessSettings.h"
#include "game/Main.h"
#include "game/MainMenuSettings.h"
#include "game/MyDonationsCom.h"
#include "game/OnlineJob.h"
#include "game/SkinChanger.h"
#include "game/StreamsSettings.h"
#include "lib/localization/LocalizationManager.h"
#include "tests/game/GameWorld.h"
#include "tests/game/ScreenFit.h"
#include "tests/support/TextFit.h"
#include "tests/support/World.h"

namespace {
using KestovaLib::Scripts::Localization::LocalizationManager;

class TextFitTest : public ::testing::TestWithParam<const char*> {
protected:
    // The reference screen, upright; the language names the case in a failure.
    void ExpectFits(GameWorld& g, const std::string& what) {
        ScreenFit::ExpectFits(g, 1080, 1920, std::string(GetParam()) + ", " + what);
    }
    void ExpectFitsShown(GameWorld& g, const std::vector<const char*>& names, const std::string& what) {
        ScreenFit::ExpectFitsShown(g, 1080, 1920, names, std::string(GetParam()) + ", " + what);
    }
};

TEST_P(TextFitTest, TheMenuAndItsPanels) {
    GameWorld g(":memory:", 0, SC_ASSETS_DIR);
    g.Frames(1);
    LocalizationManager::SetCurrentLanguage(GetParam());
    MainMenuSettings::SaveCheck = 1;  // Continue shown
    ExpectFits(g, "main menu");
    ExpectFitsShown(g, {"StartNewGameMenu"}, "new game panel");
    ExpectFitsShown(g, {"StartNewGameMenu", "ReplaceSaveDialog"}, "replace the saved career?");
}

TEST_P(TextFitTest, TheGameScreensWithEveryPageAndMessage) {
    GameWorld g(":memory:", 0, SC_ASSETS_DIR);
    g.Frames(1);
    LocalizationManager::SetCurrentLanguage(GetParam());
    ScreenFit::EnterGame(g);
    ScreenFit::GrowCareer();
    ExpectFits(g, "HUD");

    for (const char* page : {"DonationsPage", "JobsPage", "CarsPage", "BusinessPage", "SkinsPage", "FoodPage",
                             "PromotionPage", "RichListPage"})
        ExpectFitsShown(g, {page}, page);
    BusinessSettings::CupOwned = BusinessSettings::HatOwned = 1;
    SkinChanger::CurrentSkin = 1;
    ExpectFitsShown(g, {"BusinessPage"}, "BusinessPage, owned");
    ExpectFitsShown(g, {"SkinsPage"}, "SkinsPage, outfit worn");

    for (int code : {1, 2, 3}) {
        ActionLog::Code = code;
        ExpectFits(g, "message " + std::to_string(code));
    }
    ActionLog::Code = 0;

    ExpectFitsShown(g, {"StreamMenu", "GameSelectionMenu"}, "game choice");
    ExpectFitsShown(g, {"StreamMenu", "StreamScreen", "GameVideo0", "Phone"}, "live stream");
    ExpectFitsShown(g, {"StreamMenu", "StreamScreen", "Phone", "EndGamePhone", "EndGameDisplay"},
                    "stream result");
    ScreenFit::ExpectPlayedStreamFits(g, 1080, 1920, std::string(GetParam()) + ", played stream");
    ScreenFit::ExpectGoalsFit(g, 1080, 1920, std::string(GetParam()) + ", goals");
    ExpectFitsShown(g, {"StatsPage"}, "stats page");
    ExpectFitsShown(g, {"SettingsPage"}, "settings page");
    ExpectFitsShown(g, {"LoadingScreen"}, "night");
    ExpectFitsShown(g, {"BrowserWindow"}, "browser");
    for (const char* page : {"BrowserPage0", "BrowserPage1", "BrowserPage2", "BrowserLoading"})
        ExpectFitsShown(g, {"BrowserWindow", page}, page);
    ExpectFitsShown(g, {"PhoneWindow"}, "phone");
    ExpectFitsShown(g, {"PhoneWindow", "PhoneMenu1"}, "phone, second menu");
}

// The check itself: a label wider than its box is caught, and so is one that wraps past its box.
TEST(TextFitCheck, FindsTheLabelsThatOverflow) {
    RegisterAllTypes();
    Engine::Testing::World w(
        R"({"objects":[{"name":"Canvas","rect":{"stretch":true},"components":[{"type":"Canvas"}],
        "children":[
          {"name":"Fits","rect":{"size":[600,80],"position":[0,300]},"components":[{"type":"Text","text":"Short","fontSize":40}]},
          {"name":"Wide","rect":{"size":[200,80]},"components":[{"type":"Text","text":"Far too long for it","fontSize":40,"wrap":false}]},
          {"name":"Tall","rect":{"size":[300,60],"position":[0,-300]},"components":[{"type":"Text","text":"Wraps onto a second and a third line","fontSize":40}]}]}]})");
    w.RunFrames(1);
    w.Ui().Layout();
    const auto found = Engine::Testing::FindTextOverflows(w.Ui().BuildDrawList());
    ASSERT_EQ(found.size(), 2u) << Engine::Testing::DescribeOverflows(found);
    EXPECT_EQ(found[0].text, "Far too long for it");
    EXPECT_GT(found[0].width, 200);
    EXPECT_EQ(found[1].text, "Wraps onto a second and a third line");
    EXPECT_TRUE(found[1].wrap);
    EXPECT_GT(found[1].height, 60);
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest, ::testing::ValuesIn(ScreenFit::kLanguages));

}  // namespace
