// The real main menu with its banner from the simulated network on screen: idle frames allocate
// nothing, in the library or in the network's drawing.
#include <gtest/gtest.h>

#include <memory>

#include "sdk/ads/SimulatedAdNetwork.h"
#include "tests/game/GameWorld.h"
#include "tests/support/Allocations.h"

namespace {

TEST(AdsSteadyFrameTest, TheMenuWithItsBannerAllocatesNothing) {
    Sdk::Ads::SimulatedAdSettings settings;
    settings.thread = Sdk::Ads::CallbackThread::Main;
    settings.assetsDir = SC_ASSETS_DIR;
    auto net = std::make_shared<Sdk::Ads::SimulatedAdNetwork>(settings);
    Sdk::Ads::AdNetwork::Install(net);
    {
        GameWorld g(":memory:", 0, SC_ASSETS_DIR);
        net->Attach(g.W().Rt());
        for (int i = 0; i < 600 && net->State().bannersShown == 0; ++i) g.Frames(1);
        ASSERT_EQ(net->State().bannersShown, 1);
        g.Frames(120);  // the banner drawn, the other formats loaded
        const std::size_t before = Engine::Testing::AllocationCount();
        g.Frames(600);
        EXPECT_EQ(Engine::Testing::AllocationCount() - before, 0u);
        net->Detach();
    }
    Sdk::Ads::AdNetwork::Install(nullptr);
}

}  // namespace
