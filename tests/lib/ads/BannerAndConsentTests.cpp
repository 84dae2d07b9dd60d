// Banners (a scene's banner view and the global banner) and the consent flow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/ads/BannerAdView.h"
#include "lib/ads/ConsentManager.h"
#include "lib/ads/GlobalBannerAdManager.h"
#include "sdk/consent/ConsentService.h"
#include "tests/lib/ads/AdsFixture.h"
#include "tests/support/Allocations.h"

using namespace KestovaLib::Ads;
using Engine::Log;

namespace {

constexpr const char* kBannerScene = R"({"objects":[
    {"name":"Strip","components":[{"type":"BannerAdView","_adPosition":"Bottom","_fullWidth":true}]}]})";

TEST_F(AdsTest, ABannerViewWaitsForTheNetworkThenShowsItsBanner) {
    world->Rt().LoadSceneFromText(kBannerScene, "banner.json");
    world->RunFrames(5);  // the network has not answered: no banner, however long it waits
    EXPECT_EQ(net->BannerCount(), 0u);
    EXPECT_FALSE(AdsManager::Initialized());
    Log::Capture log;
    Step();  // initialization reported in this frame's update; the view's routine follows
    ASSERT_EQ(net->BannerCount(), 1u);
    auto banner = net->Banner(0);
    EXPECT_EQ(banner->GetAdUnitId(), "kvads-0000000000000000/1000000001");
    EXPECT_EQ(banner->position, Sdk::Ads::AdPosition::Bottom);
    EXPECT_EQ(banner->keywords, std::vector<std::string>{TargetingKeyword});
    EXPECT_TRUE(log.Contains("Loading banner ad."));
    EXPECT_FALSE(banner->shown);  // only once loaded
    Step();
    EXPECT_TRUE(banner->shown);
    EXPECT_TRUE(log.Contains("Banner view loaded an ad with response : {"));

    auto& view = world->Get<BannerAdView>("Strip");
    view.SetEnabled(false);
    EXPECT_TRUE(banner->destroyed);
    view.SetEnabled(true);
    Step(2);
    ASSERT_EQ(net->BannerCount(), 2u);
    EXPECT_TRUE(net->Banner(1)->shown);

    // The screen goes: its banner goes with it.
    world->Rt().LoadSceneFromText(R"({"objects":[]})", "other.json");
    Step();
    EXPECT_TRUE(net->Banner(1)->destroyed);
    EXPECT_FALSE(net->Banner(1)->shown);
}

struct WidthCase {
    bool fullWidth;
    int askedWidth;
};
class BannerWidths : public AdsTest, public ::testing::WithParamInterface<WidthCase> {};
TEST_P(BannerWidths, TheAdaptiveSizeIsAskedAtTheRightWidth) {
    AdsManager& m = Ready();
    m.ShowGlobalBanner(Sdk::Ads::AdPosition::Top, GetParam().fullWidth);
    std::lock_guard lock(net->m);
    ASSERT_EQ(net->adaptiveWidths.size(), 1u);
    EXPECT_EQ(net->adaptiveWidths[0], GetParam().askedWidth);
    EXPECT_EQ(net->banners[0]->size.Height, 56);  // the network's adaptive height
    EXPECT_EQ(net->banners[0]->size.AdType, Sdk::Ads::AdSize::Type::AnchoredAdaptive);
}
INSTANTIATE_TEST_SUITE_P(Table, BannerWidths,
                         ::testing::Values(WidthCase{true, Sdk::Ads::AdSize::FullWidth},
                                           WidthCase{false, 320}));

TEST_F(AdsTest, TheGlobalBannerReplacesAndHidesItsOneBanner) {
    AdsManager& m = Ready();
    GlobalBannerAdManager& g = *m.GlobalBanner();
    g.HideAd();  // none: nothing
    EXPECT_FLOAT_EQ(g.GetBannerHeight(), 0);
    EXPECT_FLOAT_EQ(m.BannerHeightPixels(), 0);

    m.ShowGlobalBanner(Sdk::Ads::AdPosition::Top, true);
    Step();
    auto first = net->Banner(0);
    EXPECT_TRUE(first->shown);
    EXPECT_FLOAT_EQ(m.BannerHeightPixels(), 168);
    m.ShowGlobalBanner(Sdk::Ads::AdPosition::Bottom, true);  // shown again without a hide
    EXPECT_TRUE(first->destroyed);
    EXPECT_FALSE(first->shown);
    Step();
    EXPECT_TRUE(net->Banner(1)->shown);
    m.HideGlobalBanner();
    EXPECT_TRUE(net->Banner(1)->destroyed);
    EXPECT_FLOAT_EQ(m.BannerHeightPixels(), 0);
}

TEST_F(AdsTest, AFailedBannerStaysOffScreenWithItsErrorLine) {
    net->banner.fill = false;
    AdsManager& m = Ready();
    Log::Capture log;
    m.ShowGlobalBanner(Sdk::Ads::AdPosition::Bottom, false);
    Step(120);
    EXPECT_FALSE(net->Banner(0)->shown);
    EXPECT_EQ(net->Banner(0)->loads, 1);  // nothing retries
    EXPECT_EQ(
        log.Errors(),
        std::vector<std::string>{
            "Banner view failed to load an ad with error : Code: 3, Message: No fill., Domain: sim.ads"});
}

TEST_F(AdsTest, ASteadyFrameWithABannerOnScreenAllocatesNothing) {
    world->Rt().LoadSceneFromText(kBannerScene, "banner.json");
    Ready();
    Step(10);
    ASSERT_TRUE(net->Banner(0)->shown);
    const std::size_t before = Engine::Testing::AllocationCount();
    world->RunFrames(120);
    EXPECT_EQ(Engine::Testing::AllocationCount() - before, 0u);
}

// ---- consent ----

class FakeForm : public Sdk::Consent::ConsentForm {
public:
    explicit FakeForm(int n) : _n(n) {}
    void Show(std::function<void(std::optional<Sdk::Consent::FormError>)> onDismissed) override {
        dismiss = std::move(onDismissed);
    }
    std::string ToString() const override { return "ConsentForm#" + std::to_string(_n); }
    std::function<void(std::optional<Sdk::Consent::FormError>)> dismiss;

private:
    int _n;
};

class FakeConsent : public Sdk::Consent::ConsentService {
public:
    FakeAds::Queue queue;
    Sdk::Consent::ConsentStatus status = Sdk::Consent::ConsentStatus::Required;
    bool available = true;
    std::optional<Sdk::Consent::FormError> updateError, loadError;
    std::vector<std::shared_ptr<FakeForm>> forms;

    void RequestConsentInfoUpdate(const Sdk::Consent::ConsentRequestParameters& p,
                                  Sdk::Consent::UpdateCallback done) override {
        underAge = p.TagForUnderAgeOfConsent;
        queue.Push([this, done] { done(updateError); });
    }
    Sdk::Consent::ConsentStatus GetConsentStatus() const override { return status; }
    bool IsConsentFormAvailable() const override { return available; }
    void LoadConsentForm(Sdk::Consent::FormLoadCallback done) override {
        queue.Push([this, done] {
            if (loadError) return done(nullptr, loadError);
            forms.push_back(std::make_shared<FakeForm>(static_cast<int>(forms.size()) + 1));
            done(forms.back(), std::nullopt);
        });
    }
    Sdk::Consent::ConsentChoice GetConsentChoice() const override {
        return Sdk::Consent::ConsentChoice::None;
    }
    bool CanRequestAds() const override { return true; }
    void Reset() override {}
    bool underAge = true;
};

class ConsentTest : public ::testing::Test {
protected:
    void SetUp() override {
        consent = std::make_shared<FakeConsent>();
        Sdk::Consent::ConsentService::Install(consent);
        KestovaLib::Ads::RegisterAdsTypes();
    }
    void TearDown() override {
        world.reset();
        Sdk::Consent::ConsentService::Install(nullptr);
    }
    // The menu starts with its consent manager and the service answers everything it is asked.
    std::vector<Engine::LogLine> Run() {
        Log::Capture log;
        world = std::make_unique<Engine::Testing::World>(
            R"({"objects":[{"name":"Ads","components":[{"type":"ConsentManager"}]}]})",
            ":memory:", SC_ASSETS_DIR);
        for (int i = 0; i < 10; ++i) {
            consent->queue.Flush();
            world->RunFrames(1);
        }
        return log.Lines();
    }
    static std::vector<std::string> Texts(const std::vector<Engine::LogLine>& lines) {
        std::vector<std::string> out;
        for (const auto& l : lines) out.push_back((l.level == Engine::LogLevel::Error ? "E " : "") + l.text);
        return out;
    }
    std::shared_ptr<FakeConsent> consent;
    std::unique_ptr<Engine::Testing::World> world;
};

TEST_F(ConsentTest, AFailedUpdateIsWrittenTwiceAndEndsTheFlow) {
    consent->updateError = Sdk::Consent::FormError(1, "offline");
    EXPECT_EQ(Texts(Run()),
              (std::vector<std::string>{"consent update", "on consent info updated Code: 1, Message: offline",
                                        "E Code: 1, Message: offline"}));
    EXPECT_FALSE(consent->underAge);
}

TEST_F(ConsentTest, WithoutAFormTheFlowStopsAfterAskingForIt) {
    consent->available = false;
    EXPECT_EQ(Texts(Run()), (std::vector<std::string>{"consent update", "on consent info updated ",
                                                      "is consent available False"}));
}

TEST_F(ConsentTest, AFormThatIsNotRequiredIsLoadedButNotShown) {
    consent->status = Sdk::Consent::ConsentStatus::NotRequired;
    EXPECT_EQ(Texts(Run()), (std::vector<std::string>{
                                "consent update", "on consent info updated ", "is consent available True",
                                "on load consent form ConsentForm#1 ", "consent status NotRequired"}));
    EXPECT_EQ(world->Get<KestovaLib::Scripts::ConsentManager>("Ads").Form(), consent->forms[0]);
    EXPECT_FALSE(consent->forms[0]->dismiss);
}

TEST_F(ConsentTest, ARequiredFormShowsAgainAfterEachDismissalUntilAnswered) {
    Run();
    ASSERT_EQ(consent->forms.size(), 1u);
    ASSERT_TRUE(consent->forms[0]->dismiss);
    Log::Capture log;
    consent->forms[0]->dismiss(std::nullopt);  // dismissed: still required
    for (int i = 0; i < 5; ++i) {
        consent->queue.Flush();
        world->RunFrames(1);
    }
    ASSERT_EQ(consent->forms.size(), 2u);
    EXPECT_TRUE(consent->forms[1]->dismiss);
    consent->status = Sdk::Consent::ConsentStatus::Obtained;  // answered
    consent->forms[1]->dismiss(std::nullopt);
    for (int i = 0; i < 5; ++i) {
        consent->queue.Flush();
        world->RunFrames(1);
    }
    EXPECT_EQ(consent->forms.size(), 3u);
    EXPECT_FALSE(consent->forms[2]->dismiss);
    EXPECT_EQ(Texts(log.Lines()),
              (std::vector<std::string>{"on show consent form ", "on load consent form ConsentForm#2 ",
                                        "consent status Required", "on show consent form ",
                                        "on load consent form ConsentForm#3 ", "consent status Obtained"}));
}

TEST_F(ConsentTest, AFailedFormLoadIsWrittenTwice) {
    consent->loadError = Sdk::Consent::FormError(0, "no form");
    const auto texts = Texts(Run());
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], "on load consent form  Code: 0, Message: no form");
    EXPECT_EQ(texts.back(), "E Code: 0, Message: no form");
}

}  // namespace
