// The real main game scene, idle on the HUD: a phone game must not allocate frame after frame.
#include <gtest/gtest.h>

#include <functional>

#include "game/DayPlanner.h"
#include "game/MainMenuSettings.h"
#include "game/StreamsSettings.h"
#include "tests/game/GameWorld.h"
#include "tests/support/Allocations.h"

namespace {

TEST(SteadyGameFrameTest, TheHudAndItsClockAllocateNothing) {
    GameWorld g(":memory:", 1, SC_ASSETS_DIR);
    MainMenuSettings::ProfileName = "Alpha";
    g.Frames(120);  // every label has been drawn once, every list has its size
    const std::size_t before = Engine::Testing::AllocationCount();
    g.Frames(1200);  // the stream page's timer passes its 15 s with no stream on, too
    EXPECT_EQ(Engine::Testing::AllocationCount() - before, 0u);
}

// The screens that watch the fingers, pulse and float stay as quiet: the game choice with its
// swipes, and the morning card over the room with its pulsing stream control and spinning record.
TEST(SteadyGameFrameTest, TheGameChoiceAndTheMorningCardAllocateNothing) {
    GameWorld g(":memory:", 1, SC_ASSETS_DIR);
    g.Frames(2);
    const std::pair<const char*, std::function<void()>> screens[] = {
        {"the game choice", [&] { g.Get<StreamsSettings>("StreamPage").OpenStreamMenu2(); }},
        {"the morning card",
         [&] {
             g.W().Find("StreamMenu").SetActive(false);
             g.Get<DayPlanner>("Game").NewDay();
         }},
    };
    for (const auto& [screen, show] : screens) {
        show();
        g.Frames(120);
        const std::size_t before = Engine::Testing::AllocationCount();
        g.Frames(300);
        EXPECT_EQ(Engine::Testing::AllocationCount() - before, 0u) << screen;
    }
}

TEST(SteadyGameFrameTest, TheMenuWithItsMarksAllocatesNothing) {
    GameWorld g(":memory:", 0, SC_ASSETS_DIR);
    g.Frames(120);
    const std::size_t before = Engine::Testing::AllocationCount();
    g.Frames(300);
    EXPECT_EQ(Engine::Testing::AllocationCount() - before, 0u);
}

}  // namespace
