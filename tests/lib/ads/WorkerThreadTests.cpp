// Rewarded ads whose every completion and event comes from the network's own worker thread, the
// way a phone's network calls back: many cycles, so that ThreadSanitizer sees every hand-over.
#include <gtest/gtest.h>

#include <vector>

#include "tests/lib/ads/AdsFixture.h"

using namespace KestovaLib::Ads;

namespace {

TEST_F(AdsTest, TenThousandRewardedCyclesFromAWorkerThread) {
    Engine::Log::SetStderr(false);
    net->queue.StartWorker();
    AdsManager::Initialize();
    constexpr int kCycles = 10000;
    constexpr float kDt = 0.25f;
    int success = 0, skip = 0, fail = 0, expectSuccess = 0, expectSkip = 0, expectFail = 0;
    auto frame = [&] {
        net->queue.WaitIdle();
        world->RunFrames(1, kDt);
    };
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        int guard = 0;
        while (!AdsManager::Instance().IsRewardedAdReady() && ++guard < 50) frame();
        ASSERT_TRUE(AdsManager::Instance().IsRewardedAdReady()) << cycle;
        AdsManager& m = AdsManager::Instance();
        bool heard = false;
        m.ShowRewardedAd([&](RewardedAdStatus s) {
            heard = true;
            success += s == RewardedAdStatus::Success;
            skip += s == RewardedAdStatus::Skip;
            fail += s == RewardedAdStatus::Fail;
        });
        auto ad = net->LastRewarded();
        const int kind = cycle % 5;  // watched three times in five, closed early once, failed once
        if (kind < 3) ++expectSuccess;
        if (kind == 3) ++expectSkip;
        if (kind == 4) ++expectFail;
        net->queue.Push([ad, kind] {
            if (kind == 4) return ad->FailToOpen();
            ad->Open();
            if (kind < 3) ad->Earn();
            ad->Close();
        });
        if (cycle % 50 == 0) net->NotifyAppState(Sdk::Ads::AppState::Foreground);
        guard = 0;
        while (!heard && ++guard < 50) frame();
        ASSERT_TRUE(heard) << cycle;
    }
    net->queue.StopWorker();
    EXPECT_EQ(success, expectSuccess);
    EXPECT_EQ(skip, expectSkip);
    EXPECT_EQ(fail, expectFail);
    Engine::Log::SetStderr(true);
}

}  // namespace
