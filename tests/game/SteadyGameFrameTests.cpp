// The real main game scene, idle on the HUD: a phone game must not allocate frame after frame.
#include <gtest/gtest.h>

#include "game/MainMenuSettings.h"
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

}  // namespace
