#pragma once
#include <memory>

#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "sdk/ads/AdNetwork.h"

namespace KestovaLib::Ads {

class MainThreadInbox;

// A banner that lives on a screen of the game: loaded each time the component is enabled (once
// the ads manager is ready), destroyed each time it is disabled. Where it sits and whether it
// spans the screen are scene data.
class BannerAdView : public Engine::MonoBehaviour {
public:
    BannerAdView();
    ~BannerAdView() override;

    Sdk::Ads::AdPosition _adPosition = Sdk::Ads::AdPosition::Bottom;
    bool _fullWidth = true;

    const std::shared_ptr<Sdk::Ads::BannerView>& Banner() const { return _bannerView; }

    static void Describe(Engine::TypeInfo<BannerAdView>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    Engine::Routine ShowAd();
    void LoadAndShowAd();

    std::shared_ptr<Sdk::Ads::BannerView> _bannerView;
    bool _bannerDestroyed = false;
    std::shared_ptr<MainThreadInbox> _inbox;
};

}  // namespace KestovaLib::Ads
