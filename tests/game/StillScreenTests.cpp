// A still screen rests the frames: a page open over the HUD presents nothing new for most frames,
// so the loop runs at the rest rate, with the game's time still real; closing the page shows the
// pulsing HUD again and every frame comes back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backends/sdl/SoftwareFrame.h"
#include "engine/FramePace.h"
#include "engine/ui/UiSystem.h"
#include "game/Clock.h"
#include "tests/game/GameWithAds.h"

namespace {

class StillScreenTest : public ::testing::Test, protected GameWithAds {
protected:
    StillScreenTest() { g->W().Platform().SetScreenSize(540, 960); }

    // Frames as the window's loop runs them: at 60 a second, or a rest interval apart while the
    // pace rests. Each frame presents when its draw list differs from the one on show. Returns
    // how many frames ran.
    int Paced(double seconds) {
        int ran = 0;
        for (const double end = t + seconds; t < end - 1e-9; ++ran) {
            const double start = lastStart = t;
            g->Frames(1, static_cast<float>(dt));
            std::string error;
            EXPECT_TRUE(frame.RenderChanges(g->W().Ui().LastDrawList(), 540, 960, error)) << error;
            pace.Ran(start, frame.Damage().Changed());
            dt = pace.Resting() ? pace.NextStart() - start : 1.0 / 60.0;
            t += dt;
        }
        return ran;
    }
    void Click(const char* button) {
        g->Get<Engine::Button>(button).Click();
        pace.Wake(t);  // the tap woke the loop
        dt = 1.0 / 60.0;
    }

    Engine::Sdl::SoftwareFrame frame;
    Engine::FramePace pace;
    double t = 0, dt = 1.0 / 60.0, lastStart = 0;
};

TEST_F(StillScreenTest, APageOverTheHudRestsWithRealTimeAndTheHudBringsTheFullRateBack) {
    Paced(2);
    Click("NewGameButton");
    g->Get<Engine::InputField>("ChannelNameInput").SetText("PixelQueen");
    Paced(1);
    Click("StartGameButton");
    Paced(4);
    Click("OpenCarsButton");
    Paced(2.5);

    auto& clock = *g->W().Find("Game").GetComponent<Clock>();
    const auto minutes = [&] { return clock.CurrentHours() * 60.0 + clock.CurrentMinutes(); };
    const double fromMinutes = minutes(), from = lastStart;
    // The page shows nothing new but the clock's minute once a second: about 15 frames a second
    // and a few at the full rate after each minute, not 60.
    const int resting = Paced(10);
    EXPECT_GE(resting, 150);
    EXPECT_LE(resting, 210);
    // A game minute is a real second at any frame rate.
    EXPECT_NEAR(minutes() - fromMinutes, lastStart - from, 1e-3);

    Click("CloseCarsButton");
    Paced(1);
    // The HUD's stream control pulses: every frame presents.
    EXPECT_GE(Paced(2), 119);
    EXPECT_FALSE(pace.Resting());
}

}  // namespace
