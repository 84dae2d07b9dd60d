// Rewarded ads whose every completion and event comes from the network's own worker thread while
// the game's frames go on, the way a phone's network calls back, and the app going to the
// background and back from a third thread, as the platform reports it. Nothing waits for the
// worker, so the frames and the worker overlap: under ThreadSanitizer any state of the library
// that the worker touched directly (a reward callback not handed over to the frame) is a report.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/lib/ads/AdsFixture.h"

using namespace KestovaLib::Ads;

namespace {

TEST_F(AdsTest, RewardedCyclesWhileTheWorkerAndTheBackgroundRunDuringFrames) {
    Engine::Log::SetStderr(false);
    net->queue.StartWorker();
    AdsManager::Initialize();
    std::atomic<bool> stop{false};
    std::thread platform([&] {
        for (int i = 0; !stop.load(); ++i) {
            net->NotifyAppState(i % 2 ? Sdk::Ads::AppState::Foreground : Sdk::Ads::AppState::Background);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    constexpr int kCycles = 2000;
    constexpr float kDt = 0.25f;
    int success = 0, skip = 0, fail = 0, expectSuccess = 0, expectSkip = 0, expectFail = 0;
    using Clock = std::chrono::steady_clock;
    // Frames until `done`, without waiting for the worker; false after five seconds of them.
    auto framesUntil = [&](auto done) {
        const auto limit = Clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (Clock::now() > limit) return false;
            world->RunFrames(1, kDt);
        }
        return true;
    };
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        ASSERT_TRUE(framesUntil([&] { return AdsManager::Instance().IsRewardedAdReady(); })) << cycle;
        bool heard = false;
        AdsManager::Instance().ShowRewardedAd([&](RewardedAdStatus s) {
            heard = true;
            success += s == RewardedAdStatus::Success;
            skip += s == RewardedAdStatus::Skip;
            fail += s == RewardedAdStatus::Fail;
        });
        auto ad = net->LastRewarded();
        const int kind = cycle % 5;  // watched three times in five, closed early once, failed once
        expectSuccess += kind < 3;
        expectSkip += kind == 3;
        expectFail += kind == 4;
        net->queue.Push([ad, kind] {
            if (kind == 4) return ad->FailToOpen();
            ad->Open();
            if (kind < 3) ad->Earn();
            ad->Close();
        });
        ASSERT_TRUE(framesUntil([&] { return heard; })) << cycle;
    }
    stop = true;
    platform.join();
    net->queue.StopWorker();
    EXPECT_EQ(success, expectSuccess);
    EXPECT_EQ(skip, expectSkip);
    EXPECT_EQ(fail, expectFail);
    Engine::Log::SetStderr(true);
}

}  // namespace
