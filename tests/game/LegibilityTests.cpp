// What reads badly on the smallest phone: the car notes and the businesses' earnings at least
// 12 CSS px upright and sideways, a menu icon clear of its caption, and icons that are cars.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/MainMenuSettings.h"
#include "lib/ui/DeviceOrientationManager.h"
#include "tests/game/GameWorld.h"
#include "tests/game/ScreenFit.h"

namespace {
using Engine::DeviceOrientation;
using KestovaLib::Ui::DeviceOrientationManager;
using ScreenFit::Held;

TEST(Legibility, TheSmallLinesReadAtTwelvePixelsOnTheSmallestPhone) {
    // The smallest phone, in CSS px.
    for (const Held held : {Held{"upright", DeviceOrientation::Portrait, 360, 640},
                            Held{"sideways", DeviceOrientation::LandscapeLeft, 640, 360}}) {
        DeviceOrientationManager::ResetStatics();
        GameWorld g(":memory:", 0, SC_ASSETS_DIR);
        g.Frames(1);
        ScreenFit::Hold(g, held);
        ScreenFit::EnterGame(g);
        g.W().Find("CarsPage").SetActive(true);
        g.W().Find("BusinessPage").SetActive(true);
        g.Frames(1);
        g.W().Ui().Layout();
        for (const char* name :
             {"Car0Note", "Car1Note", "Car2Note", "Car3Note", "Car4Note", "Car5Note", "Car6Note",
              "CupBusinessIncome", "HatBusinessIncome", "ClothingBusinessIncome"}) {
            const float px = g.Get<Engine::Text>(name).FontSize() *
                             Engine::RectTransform::Of(g.W().Find(name))->PixelScale();
            EXPECT_GE(px, 12.0f) << name << ", " << held.name;
        }
    }
    DeviceOrientationManager::ResetStatics();
}

// The music controls' icons stand clear of their captions; the dealer's pictures are cars.
TEST(Legibility, IconsStandClearAndFitWhatTheyShow) {
    GameWorld g(":memory:", 0, SC_ASSETS_DIR);
    g.Frames(1);
    g.W().Ui().Layout();
    for (const char* button : {"SoundOn", "SoundOff"}) {
        const auto icon = Engine::RectTransform::Of(g.W().Find(std::string(button) + "Icon"))->ScreenRect();
        const auto caption =
            Engine::RectTransform::Of(g.W().Find(std::string(button) + "Caption"))->ScreenRect();
        EXPECT_LT(icon.xMax(), caption.xMin()) << button << ": the icon touches its caption";
    }
    g.W().Rt().LoadSceneNow(1);
    g.Frames(1);
    const std::set<std::string> cars = {"🚗", "🚙", "🚘", "🛻", "🏎️", "🚐"};
    for (int i = 0; i < 7; ++i) {
        const std::string art = "Car" + std::to_string(i) + "Art";
        EXPECT_TRUE(cars.count(g.Get<Engine::Image>(art.c_str()).icon)) << art << " shows no car";
    }
}

}  // namespace
