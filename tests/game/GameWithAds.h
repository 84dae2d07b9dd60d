#pragma once
#include <memory>

#include "sdk/ads/SimulatedAdNetwork.h"
#include "tests/game/GameWorld.h"

// The game from its first scene with the simulated ad network answering in the frames, as the
// program runs it, so the banner and the ads' screens take part in what is drawn. The network is
// installed for the fixture's life and detached before the game goes.
struct GameWithAds {
    GameWithAds() {
        Sdk::Ads::SimulatedAdSettings settings;
        settings.thread = Sdk::Ads::CallbackThread::Main;
        settings.assetsDir = SC_ASSETS_DIR;
        net = std::make_shared<Sdk::Ads::SimulatedAdNetwork>(settings);
        Sdk::Ads::AdNetwork::Install(net);
        g = std::make_unique<GameWorld>(":memory:", 0, SC_ASSETS_DIR);
        net->Attach(g->W().Rt());
    }
    ~GameWithAds() {
        net->Detach();
        g.reset();
        Sdk::Ads::AdNetwork::Install(nullptr);
    }
    GameWithAds(const GameWithAds&) = delete;
    GameWithAds& operator=(const GameWithAds&) = delete;

    std::shared_ptr<Sdk::Ads::SimulatedAdNetwork> net;
    std::unique_ptr<GameWorld> g;
};
