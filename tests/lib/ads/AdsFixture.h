#pragma once
// A running world with the real "AdsManager" template over the fake network: the smallest scene
// the ads library needs.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "lib/ads/AdsManager.h"
#include "tests/lib/ads/FakeAdNetwork.h"
#include "tests/support/World.h"

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        net = std::make_shared<FakeAds::FakeNetwork>();
        Sdk::Ads::AdNetwork::Install(net);
        KestovaLib::Ads::RegisterAdsTypes();
        world = std::make_unique<Engine::Testing::World>(R"({"objects":[]})", ":memory:", SC_ASSETS_DIR);
    }
    void TearDown() override {
        world.reset();
        net->queue.StopWorker();
        Sdk::Ads::AdNetwork::Install(nullptr);
    }

    // The network answers what is pending, then the game runs `frames` frames.
    void Step(int frames = 1, float dt = 1.0f / 60.0f) {
        net->queue.Flush();
        world->RunFrames(frames, dt);
    }
    // The manager with its format managers and their first ads loaded.
    KestovaLib::Ads::AdsManager& Ready() {
        KestovaLib::Ads::AdsManager::Initialize();
        Step();  // initialization reported: the format managers exist and start their loads
        Step();  // loads answered; the app-open manager's first frame step starts its load
        Step();
        return KestovaLib::Ads::AdsManager::Instance();
    }

    std::shared_ptr<FakeAds::FakeNetwork> net;
    std::unique_ptr<Engine::Testing::World> world;
};
