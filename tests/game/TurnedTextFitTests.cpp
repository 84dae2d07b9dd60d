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

using ScreenFit::Held;

const Held kWindows[] = {{"Sideways", DeviceOrientation::LandscapeLeft, 1920, 1080},
                         {"SmallSideways", DeviceOrientation::LandscapeLeft, 640, 360},
                         {"SmallUpright", DeviceOrientation::Portrait, 360, 640}};

class TurnedTextFit : public ScreenFit::HeldScreens {};

TEST_P(TurnedTextFit, TheMenuAndEveryGameScreen) {
    GameWorld g(":memory:", 0, SC_ASSETS_DIR);
    HoldInLanguage(g);
    MainMenuSettings::SaveCheck = 1;  // Continue shown
    ExpectFits(g, "main menu");
    ExpectFitsShown(g, {"StartNewGameMenu"}, "new game panel");

    ScreenFit::EnterGame(g);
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

INSTANTIATE_TEST_SUITE_P(Windows, TurnedTextFit, ScreenFit::EveryLanguageHeld(kWindows), ScreenFit::HeldName);

}  // namespace
