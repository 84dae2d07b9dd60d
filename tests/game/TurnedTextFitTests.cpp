// Every text of the game's screens fits its box held sideways too, and on the smallest phone
// either way up: the same screens as the upright check, after the phone has turned and the
// sideways layouts have come in.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/Input.h"
#include "engine/ui/UiSystem.h"
#include "game/ActionLog.h"
#include "game/BusinessSettings.h"
#include "game/Main.h"
#include "game/MainMenuSettings.h"
#include "game/MyDonationsCom.h"
#include "game/OnlineJob.h"
#include "lib/localization/LocalizationManager.h"
#include "lib/ui/DeviceOrientationManager.h"
#include "tests/game/GameWorld.h"
#include "tests/game/ScreenFit.h"
#include "tests/support/TextFit.h"

namespace {
using Engine::DeviceOrientation;
using KestovaLib::Scripts::Localization::LocalizationManager;
using KestovaLib::Ui::DeviceOrientationManager;

struct Held {
    const char* name;
    DeviceOrientation orientation;
    int w, h;
};
const Held kWindows[] = {{"Sideways", DeviceOrientation::LandscapeLeft, 1920, 1080},
                         {"SmallSideways", DeviceOrientation::LandscapeLeft, 640, 360},
                         {"SmallUpright", DeviceOrientation::Portrait, 360, 640}};

class TurnedTextFit : public ::testing::TestWithParam<std::tuple<const char*, Held>> {
protected:
    void SetUp() override { DeviceOrientationManager::ResetStatics(); }
    void TearDown() override { DeviceOrientationManager::ResetStatics(); }
    const Held& Window() const { return std::get<1>(GetParam()); }
    // The phone held as the parameter says, long enough for the layouts to follow.
    void Turn(GameWorld& g) {
        g.W().Platform().SetDeviceOrientation(Window().orientation);
        g.W().Platform().SetScreenSize(Window().w, Window().h);
        g.Seconds(1);
    }
    // The language and the window name the case in a failure.
    std::string Case(const std::string& what) const {
        return std::string(std::get<0>(GetParam())) + ", " + Window().name + ", " + what;
    }
    void ExpectFits(GameWorld& g, const std::string& what) {
        ScreenFit::ExpectFits(g, Window().w, Window().h, Case(what));
    }
    void ExpectFitsShown(GameWorld& g, const std::vector<const char*>& names, const std::string& what) {
        ScreenFit::ExpectFitsShown(g, Window().w, Window().h, names, Case(what));
    }
};

TEST_P(TurnedTextFit, TheMenuAndEveryGameScreen) {
    GameWorld g(":memory:", 0, SC_ASSETS_DIR);
    g.Frames(1);
    Turn(g);
    LocalizationManager::SetCurrentLanguage(std::get<0>(GetParam()));
    MainMenuSettings::SaveCheck = 1;  // Continue shown
    ExpectFits(g, "main menu");
    ExpectFitsShown(g, {"StartNewGameMenu"}, "new game panel");

    MainMenuSettings::ProfileName = "Zoë Streams";
    g.W().Rt().LoadSceneNow(1);
    g.Frames(2);
    ScreenFit::GrowCareer();
    ExpectFits(g, "HUD");
    for (const char* page : {"DonationsPage", "JobsPage", "CarsPage", "BusinessPage", "SkinsPage", "FoodPage",
                             "PromotionPage", "RichListPage"})
        ExpectFitsShown(g, {page}, page);
    for (int code : {1, 2, 3}) {
        ActionLog::Code = code;
        ExpectFits(g, "message " + std::to_string(code));
    }
    ActionLog::Code = 0;
    ExpectFitsShown(g, {"StreamMenu", "GameSelectionMenu"}, "game choice");
    ExpectFitsShown(g, {"StreamMenu", "StreamScreen", "GameVideo0", "Phone"}, "live stream");
    ExpectFitsShown(g, {"StreamMenu", "StreamScreen", "Phone", "EndGamePhone", "EndGameDisplay"},
                    "stream result");
    ScreenFit::ExpectPlayedStreamFits(g, Window().w, Window().h, Case("played stream"));
    ScreenFit::ExpectGoalsFit(g, Window().w, Window().h, Case("goals"));
    ExpectFitsShown(g, {"StatsPage"}, "stats page");
    ExpectFitsShown(g, {"SettingsPage"}, "settings page");
    ExpectFitsShown(g, {"LoadingScreen"}, "night");
    ExpectFitsShown(g, {"MorningCard"}, "morning card");
    ExpectFitsShown(g, {"BrowserWindow"}, "browser");
    for (const char* page : {"BrowserPage0", "BrowserPage1", "BrowserPage2"})
        ExpectFitsShown(g, {"BrowserWindow", page}, page);
    ExpectFitsShown(g, {"PhoneWindow"}, "phone");
    ExpectFitsShown(g, {"PhoneWindow", "PhoneMenu1"}, "phone, second menu");
}

INSTANTIATE_TEST_SUITE_P(Windows, TurnedTextFit,
                         ::testing::Combine(::testing::Values("English", "Spanish", "Russian"),
                                            ::testing::ValuesIn(kWindows)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + std::get<1>(info.param).name;
                         });

}  // namespace
