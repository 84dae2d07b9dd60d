// The game's rewarded ad: its button follows the ad's readiness, and a watched ad pays $10,000
// into the player's money and the save in the same frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Registration.h"
#include "backends/sqlite/SqliteSaveStore.h"
#include "engine/PrefStore.h"
#include "engine/ui/Button.h"
#include "game/Admob.h"
#include "game/Main.h"
#include "lib/ads/AdsManager.h"
#include "tests/lib/ads/FakeAdNetwork.h"
#include "tests/support/TempDir.h"
#include "tests/support/World.h"

using KestovaLib::Ads::AdsManager;

namespace {

class AdmobTest : public ::testing::Test {
protected:
    void SetUp() override {
        net = std::make_shared<FakeAds::FakeNetwork>();
        Sdk::Ads::AdNetwork::Install(net);
        RegisterAllTypes();
        prefs = temp.Path() + "/prefs.sqlite3";
        world = std::make_unique<Engine::Testing::World>(R"({"objects":[
            {"name":"Ads","components":[{"type":"Admob","RewardedAdButton":"WatchButton"}]},
            {"name":"WatchButton","components":[{"type":"Image"},{"type":"Button","interactable":false,
              "onClick":[{"target":"Ads","op":"ShowRewardedAd"}]}]}]})",
                                                         prefs, SC_ASSETS_DIR);
        Main::Money = 1000;
    }
    void TearDown() override {
        world.reset();
        Sdk::Ads::AdNetwork::Install(nullptr);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            net->queue.Flush();
            world->RunFrames(1);
        }
    }
    Engine::Button& WatchButton() { return world->Get<Engine::Button>("WatchButton"); }
    // What a fresh start of the game would read from the save file now.
    int SavedMoney() {
        Engine::PrefStore other(Engine::Sqlite::SaveFile(prefs));
        return other.GetInt("Money", -1);
    }

    Engine::Testing::TempDir temp;
    std::string prefs;
    std::shared_ptr<FakeAds::FakeNetwork> net;
    std::unique_ptr<Engine::Testing::World> world;
};

TEST_F(AdmobTest, TheButtonCanBePressedOnlyWhileAnAdIsReady) {
    EXPECT_TRUE(AdsManager::Instance().IsAlive());  // made by the component's creation step
    Step();
    EXPECT_FALSE(WatchButton().interactable);
    Step(3);
    EXPECT_TRUE(WatchButton().interactable);
    WatchButton().Click();
    Step();
    EXPECT_FALSE(WatchButton().interactable);  // on screen: can't be shown again
    net->LastRewarded()->Close();
    Step(3);
    EXPECT_TRUE(WatchButton().interactable);  // the next ad has loaded
}

TEST_F(AdmobTest, AWatchedAdPaysTenThousandAndSavesItInTheSameFrame) {
    Step(4);
    WatchButton().Click();
    auto ad = net->LastRewarded();
    ad->Open();
    ad->Earn();
    ad->Close();
    int frames = 0;
    while (Main::Money == 1000 && ++frames < 100) Step();
    EXPECT_EQ(Main::Money, 11000);
    EXPECT_GE(frames, 30);           // half a second of frames after the reward
    EXPECT_EQ(SavedMoney(), 11000);  // committed with the frame that paid
    Step(60);
    EXPECT_EQ(Main::Money, 11000);
}

TEST_F(AdmobTest, AnAdClosedEarlyOrFailedPaysNothing) {
    Step(4);
    WatchButton().Click();
    net->LastRewarded()->Close();
    Step(60);
    Step(4);
    WatchButton().Click();
    net->LastRewarded()->FailToOpen();
    Step(60);
    EXPECT_EQ(Main::Money, 1000);
    EXPECT_EQ(SavedMoney(), -1);
}

TEST_F(AdmobTest, ASecondTapWhileARequestIsPendingPaysNothingExtra) {
    Step(4);
    Admob& admob = world->Get<Admob>("Ads");
    admob.ShowRewardedAd();
    admob.ShowRewardedAd();  // answered Fail at once
    auto ad = net->LastRewarded();
    ad->Earn();
    ad->Close();
    Step(60);
    EXPECT_EQ(Main::Money, 11000);
}

TEST_F(AdmobTest, PayingStopsAtTheLargestSum) {
    Main::Money = 2147480000;
    Admob::PayReward(KestovaLib::Ads::RewardedAdStatus::Success);
    EXPECT_EQ(Main::Money, 2147483647);
}

}  // namespace
