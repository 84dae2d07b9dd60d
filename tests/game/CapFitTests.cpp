// Every figure the game can reach fits its box: a career at the top of every counter, upright and
// sideways, in each language, on every screen that shows a figure.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <tuple>

#include "engine/Input.h"
#include "game/BusinessSettings.h"
#include "game/Main.h"
#include "game/MainMenuSettings.h"
#include "game/MyDonationsCom.h"
#include "game/NumberFormat.h"
#include "game/PhoneScript.h"
#include "game/StreamsSettings.h"
#include "lib/localization/LocalizationManager.h"
#include "lib/ui/DeviceOrientationManager.h"
#include "tests/game/GameWorld.h"
#include "tests/game/ScreenFit.h"

namespace {
using Engine::DeviceOrientation;
using KestovaLib::Scripts::Localization::LocalizationManager;
using KestovaLib::Ui::DeviceOrientationManager;

constexpr std::int32_t kCap = std::numeric_limits<std::int32_t>::max();

using ScreenFit::Held;

const Held kHeld[] = {{"Upright", DeviceOrientation::Portrait, 1080, 1920},
                      {"Sideways", DeviceOrientation::LandscapeLeft, 1920, 1080},
                      {"SmallUpright", DeviceOrientation::Portrait, 360, 640}};

class AtTheCap : public ScreenFit::HeldScreens {};

TEST_P(AtTheCap, EveryFigureFitsItsBox) {
    GameWorld g(":memory:", 0, SC_ASSETS_DIR);
    HoldInLanguage(g);
    ScreenFit::EnterGame(g);
    Main::Money = Main::Followers = kCap;
    MyDonationsCom::Balance = MyDonationsCom::MoneyEarned = kCap;
    BusinessSettings::BusinessBalance = kCap;
    ExpectFitsShown(g, {}, "HUD");
    for (const char* page : {"DonationsPage", "BusinessPage", "RichListPage"})
        ExpectFitsShown(g, {page}, page);
    // The stream's figures at the top of the audience.
    auto& stream = g.Get<StreamsSettings>("StreamPage");
    stream.VideoTime = 16;
    stream.StreamIncome = stream.FollowersPlus = static_cast<float>(kCap);
    PhoneScript::Views = kCap;
    ExpectFitsShown(g, {"StreamMenu", "StreamScreen", "Phone", "EndGamePhone", "EndGameDisplay"},
                    "stream result");
}

// The short forms, as the player reads them in each language.
TEST(FittedFigures, ShortenWithAUnitOfThePlayersLanguage) {
    GameWorld g(":memory:", 0, SC_ASSETS_DIR);
    struct Case {
        const char* language;
        long long value;
        bool dollars;
        const char* shown;
    };
    for (const Case c :
         {Case{"English", 9'999'999, true, "$9,999,999"}, Case{"English", 10'000'000, true, "$10.0M"},
          Case{"English", kCap, true, "$2.1B"}, Case{"English", kCap, false, "2.1B"},
          Case{"English", 999'999'999, false, "999.9M"}, Case{"English", -12'345'678, true, "-$12.3M"},
          Case{"Spanish", kCap, true, "$2.1 MM"}, Case{"Russian", kCap, false, "2.1 млрд"},
          Case{"Russian", 25'000'000, true, "$25.0 млн"}}) {
        LocalizationManager::SetCurrentLanguage(c.language);
        NumberFormat::Buffer buf;
        EXPECT_EQ(c.dollars ? NumberFormat::FittedDollars(c.value, buf) : NumberFormat::Fitted(c.value, buf),
                  c.shown)
            << c.language << " " << c.value;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, AtTheCap, ScreenFit::EveryLanguageHeld(kHeld), ScreenFit::HeldName);

}  // namespace
