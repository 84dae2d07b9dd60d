// What the simulated services draw over a running game, the consent service and its store, and
// the network's settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backends/sqlite/SqliteSaveStore.h"
#include "engine/Input.h"
#include "engine/PrefStore.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "sdk/ads/SimulatedAdNetwork.h"
#include "sdk/ads/SimulatedServices.h"
#include "sdk/consent/SimulatedConsentService.h"
#include "tests/support/Allocations.h"
#include "tests/support/Contrast.h"
#include "tests/support/TempDir.h"
#include "tests/support/World.h"

using namespace Sdk::Ads;
using namespace Sdk::Consent;
using Engine::Testing::World;

namespace {

// A game with the network drawing on it; the service clock follows the frames.
struct Screen {
    World world;
    std::shared_ptr<SimulatedAdNetwork> net;
    explicit Screen(CallbackThread thread = CallbackThread::Main, std::string assetsDir = SC_ASSETS_DIR,
                    std::string gameAssetsDir = SC_ASSETS_DIR)
        : world(R"({"objects":[{"name":"Canvas","rect":{"stretch":true},"components":[{"type":"Canvas"}],
        "children":[{"name":"GameButton","rect":{"stretch":true},"components":[{"type":"Image"},{"type":"Button"}]}]}]})",
                ":memory:", std::move(gameAssetsDir)) {
        SimulatedAdSettings s;
        s.thread = thread;
        s.syncWorker = true;  // as the headless program runs it
        s.latencyMin = s.latencyMax = 0.25;
        s.assetsDir = std::move(assetsDir);
        net = std::make_shared<SimulatedAdNetwork>(s);
        net->Attach(world.Rt());
        world.RunFrames(1);
    }
    ~Screen() { net->Detach(); }
    Engine::GameObject* Find(std::string_view name) {
        std::string error;
        return world.Rt().FindTarget(name, error);
    }
    std::string TextOf(std::string_view name) {
        auto* o = Find(name);
        auto* t = o ? o->GetComponent<Engine::Text>() : nullptr;
        return t ? t->text() : "<none>";
    }
    void Tap(std::string_view name) {
        auto* o = Find(name);
        ASSERT_TRUE(o && o->ActiveInHierarchy()) << name;
        o->GetComponent<Engine::Button>()->Click();
        world.RunFrames(1);
    }
};

}  // namespace

TEST(AdsOnScreen, ARewardedAdCountsDownOverTheGameAndClosesOnItsButton) {
    Screen s;
    std::shared_ptr<RewardedAd> ad;
    s.net->LoadRewardedAd(SimulatedAdNetwork::TestRewardedUnit, {}, [&](auto a, auto) { ad = a; });
    s.world.RunSeconds(0.5f);
    ASSERT_TRUE(ad);
    bool rewarded = false;
    ad->Show([&](Reward) { rewarded = true; });
    s.world.RunFrames(1);
    ASSERT_TRUE(s.Find("AdOverlay"));
    EXPECT_EQ(s.TextOf("AdCountdownLabel"), "Reward in 5 s");
    EXPECT_EQ(s.TextOf("AdTestLabel"), "Test ad");
    EXPECT_TRUE(s.Find("AdCloseButton")->ActiveInHierarchy());
    // The overlay takes the taps meant for the game below it.
    auto* hit = s.world.Ui().Raycast({540, 960});
    ASSERT_TRUE(hit);
    EXPECT_NE(hit->gameObject()->Name(), "GameButton");
    s.world.RunSeconds(2.1f);
    EXPECT_EQ(s.TextOf("AdCountdownLabel"), "Reward in 3 s");
    s.world.RunSeconds(3.0f);
    EXPECT_EQ(s.TextOf("AdCountdownLabel"), "Reward earned");
    s.world.RunSeconds(0.3f);  // the reward's own answer comes after the network's latency
    EXPECT_TRUE(rewarded);
    s.Tap("AdCloseButton");
    EXPECT_EQ(s.Find("AdOverlay"), nullptr);
}

// Another game on the network: without a folder of its own it gets the network's layouts (not
// the layouts of whatever game the runtime runs); a folder with one layout replaces that one only.
TEST(AdsOnScreen, TheNetworkDrawsItsOwnLayoutsUnlessTheGameBringsOne) {
    Engine::Testing::TempDir dir;
    std::filesystem::create_directories(dir.Path() + "/ads");
    std::ofstream(dir.Path() + "/ads/FullScreenAd.json") << R"({"objects": [
        {"name": "AdOverlay", "rect": {"stretch": true}, "components": [{"type": "Image"}], "children": [
          {"name": "StudioMark", "rect": {"stretch": true}},
          {"name": "AdCloseButton", "rect": {"stretch": true}, "components": [{"type": "Image"}, {"type": "Button"}]}]}]})";
    struct Case {
        std::string networkFolder, gameFolder;
        bool studioLayout;
    } cases[] = {{"", dir.Path(), false}, {dir.Path(), SC_ASSETS_DIR, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.networkFolder);
        Screen s(CallbackThread::Main, c.networkFolder, c.gameFolder);
        std::shared_ptr<InterstitialAd> ad;
        s.net->LoadInterstitialAd(SimulatedAdNetwork::TestInterstitialUnit, {},
                                  [&](auto a, auto) { ad = a; });
        s.world.RunSeconds(0.5f);
        ASSERT_TRUE(ad);
        ad->Show();
        s.world.RunSeconds(3.1f);
        ASSERT_TRUE(s.Find("AdOverlay"));
        EXPECT_EQ(s.Find("StudioMark") != nullptr, c.studioLayout);
        EXPECT_EQ(s.Find("AdTestLabel") != nullptr, !c.studioLayout);
        if (!c.studioLayout) {
            EXPECT_EQ(s.TextOf("AdTestLabel"), "Test ad");
        }
        s.Tap("AdCloseButton");
        EXPECT_EQ(s.Find("AdOverlay"), nullptr);
    }
}

TEST(AdsOnScreen, AnAppOpenAdContinuesToTheGameAndAClickOpensItsAddress) {
    Screen s;
    s.net->SetLanguage("es");
    std::shared_ptr<AppOpenAd> ad;
    s.net->LoadAppOpenAd("kvads-9/9", Engine::ScreenOrientation::Portrait, {}, [&](auto a, auto) { ad = a; });
    s.world.RunSeconds(0.5f);
    ASSERT_TRUE(ad);
    ad->Show();
    s.world.RunFrames(1);
    EXPECT_EQ(s.TextOf("AdCloseLabel"), "Continuar al juego");
    EXPECT_EQ(s.TextOf("AdTestLabel"), "Anuncio");  // not a test ad
    s.Tap("AdClickArea");
    ASSERT_EQ(s.world.Platform().OpenedUrls().size(), 1u);
    EXPECT_TRUE(s.world.Platform().OpenedUrls()[0].starts_with("https://"));
    s.Tap("AdCloseButton");
    EXPECT_EQ(s.Find("AdOverlay"), nullptr);
}

TEST(AdsOnScreen, ABannerTakesItsStripAndASteadyFrameWithItAllocatesNothing) {
    for (CallbackThread thread : {CallbackThread::Main, CallbackThread::Worker}) {
        SCOPED_TRACE(ToString(thread));
        Screen s(thread);
        auto size = s.net->GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
        auto banner = s.net->CreateBannerView("kvads-1/1", size, AdPosition::Bottom);
        banner->LoadAd({});
        banner->Show();
        s.world.RunSeconds(0.5f);
        auto* o = s.Find("BannerAd");
        ASSERT_TRUE(o);
        s.world.RunFrames(2);
        const auto& rect = Engine::RectTransform::Of(*o)->ScreenRect();
        EXPECT_FLOAT_EQ(rect.h, banner->GetHeightInPixels());
        EXPECT_FLOAT_EQ(rect.w, static_cast<float>(Engine::Screen::Width()));
        EXPECT_FLOAT_EQ(rect.y, 0);

        s.world.RunFrames(30);
        const auto before = Engine::Testing::AllocationCount();
        s.world.RunFrames(60);
        EXPECT_EQ(Engine::Testing::AllocationCount(), before);

        banner->Destroy();
        s.world.RunFrames(1);
        EXPECT_EQ(s.Find("BannerAd"), nullptr);
    }
}

// ---- consent ---------------------------------------------------------------------------------

namespace {

struct ConsentRun {
    std::shared_ptr<SimulatedAdNetwork> net;
    std::shared_ptr<SimulatedConsentService> consent;
    explicit ConsentRun(std::string store, Region region = Region::Eea) {
        SimulatedAdSettings s;
        s.thread = CallbackThread::Manual;
        s.latencyMin = s.latencyMax = 0.5;
        net = std::make_shared<SimulatedAdNetwork>(s);
        consent = std::make_shared<SimulatedConsentService>(
            net, SimulatedConsentSettings{region, std::move(store), ""});
    }
    // Update, load a form, show it: what the consent manager does.
    std::shared_ptr<ConsentForm> UpdateAndLoad() {
        bool updated = false;
        consent->RequestConsentInfoUpdate({}, [&](auto e) { updated = !e; });
        net->Advance(1);
        EXPECT_TRUE(updated);
        std::shared_ptr<ConsentForm> form;
        std::optional<FormError> error;
        consent->LoadConsentForm([&](auto f, auto e) {
            form = f;
            error = e;
        });
        net->Advance(1);
        return form;
    }
};

}  // namespace

TEST(SimulatedConsent, EitherAnswerIsObtainedAndKeptWhileDismissingLeavesItRequired) {
    struct Case {
        const char* tap;
        ConsentStatus status;
        ConsentChoice choice;
    };
    for (const Case c : {Case{"accept", ConsentStatus::Obtained, ConsentChoice::Accepted},
                         Case{"decline", ConsentStatus::Obtained, ConsentChoice::Declined},
                         Case{"close", ConsentStatus::Required, ConsentChoice::None}}) {
        SCOPED_TRACE(c.tap);
        ConsentRun run(":memory:");
        EXPECT_EQ(run.consent->GetConsentStatus(), ConsentStatus::Unknown);
        auto form = run.UpdateAndLoad();
        ASSERT_TRUE(form);
        EXPECT_EQ(run.consent->GetConsentStatus(), ConsentStatus::Required);
        int dismissed = 0;
        form->Show([&](auto e) { dismissed += e ? 100 : 1; });
        EXPECT_TRUE(run.consent->State().formShowing);
        const std::string tap = c.tap;
        EXPECT_TRUE(tap == "accept"    ? run.consent->TapAccept()
                    : tap == "decline" ? run.consent->TapDecline()
                                       : run.consent->TapClose());
        EXPECT_EQ(dismissed, 0);  // the completion comes later, on the callback thread
        run.net->Advance(1);
        EXPECT_EQ(dismissed, 1);
        EXPECT_EQ(run.consent->GetConsentStatus(), c.status);
        EXPECT_EQ(run.consent->GetConsentChoice(), c.choice);
        // A shown form is used up.
        form->Show([&](auto e) { dismissed += e ? 100 : 1; });
        run.net->Advance(1);
        EXPECT_EQ(dismissed, 101);
    }
}

TEST(SimulatedConsent, OutsideAConsentRegionNothingIsRequiredAndNoFormLoads) {
    ConsentRun run(":memory:", Region::Other);
    auto form = run.UpdateAndLoad();
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(run.consent->GetConsentStatus(), ConsentStatus::NotRequired);
    EXPECT_FALSE(run.consent->IsConsentFormAvailable());
    EXPECT_TRUE(run.consent->CanRequestAds());
}

TEST(SimulatedConsent, AFailedUpdateReportsItsError) {
    ConsentRun run(":memory:");
    run.consent->SetUpdateError("offline");
    std::optional<FormError> error;
    run.consent->RequestConsentInfoUpdate({}, [&](auto e) { error = e; });
    run.net->Advance(1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->GetMessage(), "offline");
    EXPECT_EQ(run.consent->GetConsentStatus(), ConsentStatus::Unknown);
}

TEST(SimulatedConsent, TheAnswerSurvivesANewGameAndARestartButNotAReset) {
    Engine::Testing::TempDir dir;
    const std::string prefsPath = dir.Path() + "/prefs.sqlite3";
    const std::string store = SimulatedConsentSettings::StorePathFor(prefsPath);
    EXPECT_NE(store, prefsPath);
    {
        Engine::PrefStore prefs(Engine::Sqlite::SaveFile(prefsPath));
        ConsentRun run(store);
        auto form = run.UpdateAndLoad();
        ASSERT_TRUE(form);
        form->Show([](auto) {});
        run.consent->TapDecline();
        run.net->Advance(1);
        // A new game erases every saved key of the game.
        prefs.SetInt("Money", 5);
        prefs.DeleteAll();
        prefs.Commit();
    }
    {
        ConsentRun restart(store);  // a restart: the answer is there before any update
        EXPECT_EQ(restart.consent->GetConsentStatus(), ConsentStatus::Obtained);
        restart.UpdateAndLoad();
        EXPECT_EQ(restart.consent->GetConsentStatus(), ConsentStatus::Obtained);
        EXPECT_EQ(restart.consent->GetConsentChoice(), ConsentChoice::Declined);
        restart.consent->Reset();
        EXPECT_EQ(restart.consent->GetConsentStatus(), ConsentStatus::Unknown);
    }
    ConsentRun afterReset(store);
    EXPECT_EQ(afterReset.consent->GetConsentStatus(), ConsentStatus::Unknown);
    EXPECT_EQ(SimulatedConsentSettings::StorePathFor(":memory:"), ":memory:");
}

TEST(SimulatedConsent, TheFormIsAModalDialogWithItsButtons) {
    Screen s;
    auto consent = std::make_shared<SimulatedConsentService>(s.net, SimulatedConsentSettings{});
    bool dismissed = false;
    std::shared_ptr<ConsentForm> form;
    consent->RequestConsentInfoUpdate(
        {}, [&](auto) { consent->LoadConsentForm([&](auto f, auto) { form = f; }); });
    s.world.RunSeconds(1.0f);
    ASSERT_TRUE(form);
    form->Show([&](auto) { dismissed = true; });
    s.world.RunFrames(1);
    ASSERT_TRUE(s.Find("ConsentForm"));
    EXPECT_EQ(s.TextOf("ConsentAcceptLabel"), "Accept");
    s.Tap("ConsentAcceptButton");
    EXPECT_EQ(s.Find("ConsentForm"), nullptr);
    s.world.RunSeconds(0.5f);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(consent->GetConsentChoice(), ConsentChoice::Accepted);
}

// What the services draw reads on a small phone, in the network's own layouts and in the game's:
// every label 4.5 : 1 over what lies under it (each house ad's colour in turn, each control held
// down too), and none under 36 px on this 1080-wide screen, 12 CSS px on a phone 360 across.
TEST(OnScreenLooks, EveryAdAndTheConsentFormReadInBothLayouts) {
    for (const std::string& folder : {std::string(), std::string(SC_ASSETS_DIR)}) {
        SCOPED_TRACE(folder.empty() ? "the network's own layouts" : "the game's layouts");
        Screen s(CallbackThread::Main, folder);
        auto expectReadable = [&](const std::string& what) {
            s.world.Ui().Layout();
            const Engine::DrawList& list = s.world.Ui().BuildDrawList();
            const auto faint = Engine::Testing::FindLowContrast(list);
            EXPECT_TRUE(faint.empty()) << what << ":\n" << Engine::Testing::DescribeLowContrast(faint);
            for (const Engine::DrawCmd& d : list.Commands())
                if (d.kind == Engine::DrawKind::Text && d.runCount > 0 && d.fontSize < 36)
                    ADD_FAILURE() << what << ": \"" << d.runs[0].text << "\" at " << d.fontSize << " px";
        };
        // Held down (its pressed tint drawn), then slid off and let go: nothing is tapped.
        auto expectReadableHeld = [&](const char* control, const std::string& what) {
            auto* o = s.Find(control);
            ASSERT_TRUE(o && o->ActiveInHierarchy()) << control;
            s.world.Ui().Layout();
            s.world.Platform().SetFingers({{0, Engine::RectTransform::Of(*o)->ScreenRect().Center()}});
            s.world.RunFrames(1);
            EXPECT_TRUE(o->GetComponent<Engine::Button>()->IsPressed()) << control;
            expectReadable(what + ", " + control + " held down");
            s.world.Platform().SetFingers({{0, {-5000, -5000}}});
            s.world.RunFrames(1);
            s.world.Platform().SetFingers({});
            s.world.RunFrames(1);
        };
        // The house ads come at random: enough of each format to meet each of them.
        for (int i = 0; i < 8; ++i) {
            std::shared_ptr<RewardedAd> ad;
            s.net->LoadRewardedAd(SimulatedAdNetwork::TestRewardedUnit, {}, [&](auto a, auto) { ad = a; });
            s.world.RunSeconds(0.5f);
            ASSERT_TRUE(ad);
            ad->Show([](Reward) {});
            s.world.RunFrames(1);
            expectReadable("a rewarded ad");
            expectReadableHeld("AdClickArea", "a rewarded ad");
            s.world.RunSeconds(6);
            expectReadable("a rewarded ad, its reward earned");
            expectReadableHeld("AdCloseButton", "a rewarded ad");
            s.Tap("AdCloseButton");

            std::shared_ptr<AppOpenAd> open;
            s.net->LoadAppOpenAd(SimulatedAdNetwork::TestAppOpenUnit, Engine::ScreenOrientation::Portrait, {},
                                 [&](auto a, auto) { open = a; });
            s.world.RunSeconds(0.5f);
            ASSERT_TRUE(open);
            open->Show();
            s.world.RunFrames(1);
            expectReadable("an app-open ad");
            s.Tap("AdCloseButton");

            auto size = s.net->GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
            auto banner = s.net->CreateBannerView("kvads-1/1", size, AdPosition::Bottom);
            banner->LoadAd({});
            banner->Show();
            s.world.RunSeconds(0.5f);
            expectReadable("a banner");
            expectReadableHeld("BannerAd", "a banner");
            banner->Destroy();
            s.world.RunFrames(1);
        }
        auto consent = std::make_shared<SimulatedConsentService>(s.net, SimulatedConsentSettings{});
        std::shared_ptr<ConsentForm> form;
        consent->RequestConsentInfoUpdate(
            {}, [&](auto) { consent->LoadConsentForm([&](auto f, auto) { form = f; }); });
        s.world.RunSeconds(1.0f);
        ASSERT_TRUE(form);
        form->Show([](auto) {});
        s.world.RunFrames(1);
        expectReadable("the consent form");
        for (const char* control : {"ConsentAcceptButton", "ConsentDeclineButton", "ConsentCloseButton"})
            expectReadableHeld(control, "the consent form");
        EXPECT_TRUE(s.Find("ConsentForm")) << "a finger slid off a control answered the form";
    }
}

// ---- the settings file -------------------------------------------------------------------------

TEST(SimulatedNetworkSettings, BadDataNamesTheFileAndTheField) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"formats": {"rewarded": {"fill": "no"}}})",
         "network.json: formats.rewarded.fill: expected true or false"},
        {R"({"formats": {"video": {}}})", "network.json: formats.video: unknown format"},
        {R"({"formats": {"banner": {"colour": 1}}})", "network.json: formats.banner.colour: unknown setting"},
        {R"({"latency": {"min": 2, "max": 1}})", "network.json: latency.max: less than latency.min"},
        {R"({"latency": -1})", "network.json: latency: expected seconds from 0 to 3600"},
        {R"({"thread": "gpu"})", "network.json: thread: expected \"worker\" or \"main\""},
        {R"({"deviceId": "abc"})", "network.json: deviceId: expected 32 hexadecimal digits"},
        {R"({"fil": true})", "network.json: fil: unknown setting"},
        {R"({"consent": {"region": "mars"}})", "network.json: consent.region: expected \"eea\" or \"other\""},
        {R"({"formats": )", "network.json: not valid JSON"},
    };
    Engine::Testing::TempDir dir;
    const std::string path = dir.Path() + "/network.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::ofstream(path, std::ios::trunc) << c.json;
        try {
            (void)SimulatedAdSettings::FromFile(path);
            (void)SimulatedConsentSettings::FromFile(path);
            ADD_FAILURE() << "no error";
        } catch (const Engine::DataError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << e.what();
        }
    }
}

TEST(SimulatedNetworkSettings, TheShippedFileAndItsHouseAdsLoad) {
    const auto s = SimulatedAdSettings::FromFile(std::string(SC_ASSETS_DIR) + "/ads/network.json");
    EXPECT_EQ(s.thread, CallbackThread::Worker);
    EXPECT_DOUBLE_EQ(s.latencyMin, 0.3);
    EXPECT_DOUBLE_EQ(s.latencyMax, 1.2);
    EXPECT_TRUE(s.rewarded.fill);
    EXPECT_EQ(SimulatedConsentSettings::FromFile(std::string(SC_ASSETS_DIR) + "/ads/network.json").region,
              Region::Eea);
    SimulatedAdSettings with;
    with.assetsDir = SC_ASSETS_DIR;
    EXPECT_NO_THROW(SimulatedAdNetwork{with});
}

TEST(SimulatedNetworkSettings, ABadHouseAdNamesItsFieldToo) {
    Engine::Testing::TempDir dir;
    std::filesystem::create_directories(dir.Path() + "/ads");
    std::ofstream(dir.Path() + "/ads/house_ads.json")
        << R"({"ads": [{"id": "x", "formats": ["banner"], "title": {"en": "a", "es": "b", "ru": "c"},
                        "body": {"en": "a", "es": "b", "ru": "c"}, "cta": {"en": "a", "es": "b", "ru": "c"},
                        "url": "file:///etc/passwd"}]})";
    SimulatedAdSettings s;
    s.assetsDir = dir.Path();
    try {
        SimulatedAdNetwork net(s);
        ADD_FAILURE() << "no error";
    } catch (const Engine::DataError& e) {
        EXPECT_STREQ(e.what(), "house_ads.json: ads[0].url: expected an http or https address");
    }
}

// Another game's setup with no folder of its own: everything the network shows is built in, and a
// broken settings file of a game that has one stops the start naming the file.
TEST(SimulatedServicesSetup, AGameWithoutAFolderGetsTheBuiltInNetworkAndABadFileIsNamed) {
    World world(R"({"objects":[]})", ":memory:", "");
    SimulatedSetup setup;
    setup.headless = true;
    SimulatedServices services = MakeSimulatedServices(world.Rt(), setup);
    ASSERT_TRUE(services.network && services.consent);
    std::shared_ptr<RewardedAd> ad;
    services.network->LoadRewardedAd(SimulatedAdNetwork::TestRewardedUnit, {}, [&](auto a, auto) { ad = a; });
    world.RunSeconds(1.5f);
    ASSERT_TRUE(ad);
    ad->Show([](Reward) {});
    world.RunFrames(1);
    std::string error;
    EXPECT_NE(world.Rt().FindTarget("AdCountdownLabel", error), nullptr) << error;
    EXPECT_EQ(services.consent->TcString(), "");  // no vendor list: the answer makes no string
    services.network->Detach();

    Engine::Testing::TempDir dir;
    std::filesystem::create_directories(dir.Path() + "/ads");
    std::ofstream(dir.Path() + "/ads/network.json") << R"({"thread": "sometimes"})";
    try {
        (void)MakeSimulatedServices(world.Rt(), SimulatedSetup::ForAssets(dir.Path()));
        ADD_FAILURE() << "no error";
    } catch (const Engine::DataError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("network.json: thread")) << e.what();
    }
}
