// The window draws only what changed since the frame before, on the pixels it kept: over a played
// day (the menu with its banner, a new game, every page, a stream and its result, a rewarded ad,
// the next day and a turn of the phone) every frame drawn so is exactly the frame drawn whole.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <memory>
#include <string>

#include "backends/sdl/SoftwareFrame.h"
#include "engine/Input.h"
#include "engine/ui/Damage.h"
#include "engine/ui/UiSystem.h"
#include "game/MainMenuSettings.h"
#include "tests/game/GameWithAds.h"

namespace {

class DamageTest : public ::testing::Test, protected GameWithAds {
protected:
    DamageTest() { Size(width, height); }
    void Size(int w, int h) {
        width = w, height = h;
        g->W().Platform().SetScreenSize(w, h);
    }

    // Runs frames, each drawn both ways and compared pixel for pixel.
    void Frames(int n, const std::string& where) {
        for (int i = 0; i < n && !HasFailure(); ++i) {
            g->Frames(1);
            const Engine::DrawList& list = g->W().Ui().LastDrawList();
            std::string error;
            ASSERT_TRUE(changed.RenderChanges(list, width, height, error)) << error;
            ++frames;
            if (!changed.Damage().Changed()) continue;
            ++drawn;
            // A frame drawn whole goes the same way as the one it is compared with.
            if (changed.Damage().Full()) continue;
            ++partial;
            ASSERT_TRUE(whole.Render(list, width, height, error)) << error;
            ExpectSamePixels(where);
        }
    }
    void Seconds(float s, const std::string& where) { Frames(static_cast<int>(s * 60), where); }
    void Click(const char* button, float settle = 0.6f) {
        g->Get<Engine::Button>(button).Click();
        Seconds(settle, std::string("after ") + button);
    }
    void ExpectSamePixels(const std::string& where) {
        SDL_Surface* a = changed.Surface();
        SDL_Surface* b = whole.Surface();
        ASSERT_EQ(a->w, b->w);
        ASSERT_EQ(a->h, b->h);
        for (int y = 0; y < a->h; ++y) {
            const auto* ra = static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch;
            const auto* rb = static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch;
            if (std::memcmp(ra, rb, static_cast<std::size_t>(a->w) * 4) == 0) continue;
            int x = 0;
            while (std::memcmp(ra + 4 * x, rb + 4 * x, 4) == 0) ++x;
            std::string ignored;
            changed.SavePng(::testing::TempDir() + "damage-changed.png", ignored);
            whole.SavePng(::testing::TempDir() + "damage-whole.png", ignored);
            FAIL() << where << ", frame " << frames << ": pixel (" << x << ", " << y
                   << ") differs from the whole frame";
        }
    }

    Engine::Sdl::SoftwareFrame changed, whole;
    int width = 540, height = 960;
    int frames = 0, drawn = 0, partial = 0;
};

TEST_F(DamageTest, APlayedDayDrawnByItsChangesIsTheDayDrawnWhole) {
    Seconds(3, "the menu and its banner");
    Click("NewGameButton");
    g->Get<Engine::InputField>("ChannelNameInput").SetText("PixelQueen");
    Frames(10, "the channel's name typed");
    Click("StartGameButton", 4);
    Click("StreamButton", 1);
    Click("NextGameButton", 0.3f);
    Click("StartStreamButton", 6);
    Seconds(10, "the stream and its result");
    Click("CloseStreamButton", 1);
    for (const char* page :
         {"Donations", "Cars", "Business", "Skins", "Food", "Promotion", "RichList", "Phone"}) {
        Click(("Open" + std::string(page) + "Button").c_str(), 1.2f);
        Click(("Close" + std::string(page) + "Button").c_str());
    }
    Click("OpenJobsButton", 1.2f);
    Click("Work1Button", 0.2f);
    Click("CloseJobsButton", 3.5f);
    Click("OpenDonationsButton", 1.2f);
    Click("RewardedAdButton", 3);
    Seconds(5, "the rewarded ad");
    net->TapClose();
    Seconds(1, "the ad closed");
    Click("CloseDonationsButton");
    Click("NextDayButton", 4);
    Size(960, 540);  // the phone turned: the whole screen is drawn anew
    g->W().Platform().SetDeviceOrientation(Engine::DeviceOrientation::LandscapeLeft);
    Seconds(2, "turned");
    // Most frames drew only a part of the screen, or the test compared nothing worth comparing;
    // and many of those drew over a kept picture of what lies under the change (the pulse's HUD).
    EXPECT_GT(partial, drawn / 2) << drawn << " frames drawn, " << partial << " of them in part";
    EXPECT_GT(changed.Damage().LayersKept(), changed.Damage().LayersMade());
}

// A change that an opaque item in front of it hides everywhere, in the list shown and in the new
// one, shows nowhere: a pulsing button behind an open page damages nothing.
struct NoText : Engine::TextBounds {
    Engine::PixelRect BoundsOf(const Engine::DrawCmd&, int) override { return {}; }
};

struct Card {
    Engine::Rect rect;
    float alpha = 1, colorAlpha = 1, radius = 0;
    bool inFront = true;
    Engine::Rect clip{};  // a clip around the card when not empty
};

bool PulseShows(const Card& card, bool cardMovesToo = false) {
    NoText text;
    Engine::FrameDamage damage;
    Engine::DrawList list;
    const auto frame = [&](float pulse, float cardShift) {
        list.Clear();
        const auto addCard = [&] {
            if (card.clip.w > 0) list.Add(Engine::DrawKind::PushClip).rect = card.clip;
            auto& c = list.Add(card.radius > 0 ? Engine::DrawKind::RoundedRect : Engine::DrawKind::Rect);
            c.rect = {card.rect.x + cardShift, card.rect.y, card.rect.w, card.rect.h};
            c.color = {0.1f, 0.1f, 0.2f, card.colorAlpha};
            c.alpha = card.alpha;
            c.radius = card.radius;
            if (card.clip.w > 0) list.Add(Engine::DrawKind::PopClip);
        };
        list.Add(Engine::DrawKind::Rect).rect = {0, 0, 400, 400};
        if (!card.inFront) addCard();
        auto& dot = list.Add(Engine::DrawKind::Rect);
        dot.rect = {100 - pulse, 100 - pulse, 40 + 2 * pulse, 40 + 2 * pulse};
        dot.color = {1, 0.2f, 0.4f, 1};
        if (card.inFront) addCard();
        damage.Compare(list, 400, 400, text);
    };
    frame(0, 0);
    damage.Shown();
    frame(3, cardMovesToo ? 1.0f : 0.0f);
    return damage.Changed();
}

TEST(DamageUnderCoverTest, OnlyWhatAnOpaqueItemInFrontCoversIsHidden) {
    const struct {
        const char* what;
        Card card;
        bool shows;
    } cases[] = {
        {"an opaque page over it", {{50, 50, 300, 300}}, false},
        {"an opaque page just short of its edge", {{50, 50, 90, 300}}, true},
        {"a page faded in part", {{50, 50, 300, 300}, 0.95f}, true},
        {"a translucent colour", {{50, 50, 300, 300}, 1, 0.5f}, true},
        {"the page drawn first, under it", {{50, 50, 300, 300}, 1, 1, 0, false}, true},
        {"a rounded card, in its straight band", {{50, 50, 300, 300}, 1, 1, 30}, false},
        {"a rounded card, at its smoothed corner", {{90, 90, 300, 300}, 1, 1, 40}, true},
        {"a page cut by a clip that leaves it out",
         {{50, 50, 300, 300}, 1, 1, 0, true, {120, 0, 300, 400}},
         true},
        {"a page inside a clip that keeps it",
         {{50, 50, 300, 300}, 1, 1, 0, true, {40, 40, 320, 320}},
         false},
        {"a page on the whole pixels round it", {{96, 96, 48, 48}}, false},
        {"half a pixel short of them", {{96.5f, 96.5f, 47.5f, 47.5f}}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(PulseShows(c.card), c.shows) << c.what;
    // A cover that itself moves is no cover this frame: its own old and new places are damaged.
    EXPECT_TRUE(PulseShows({{50, 50, 300, 300}}, true));
}

// What lies under a change is kept as a picture only while it stays as it was: the HUD under a
// pulsing control, until something under the control changes too.
TEST(DamageLayerTest, AKeptPictureServesOnlyWhileWhatLiesUnderTheChangeStays) {
    NoText text;
    Engine::FrameDamage damage;
    Engine::DrawList list;
    const auto frame = [&](float pulse, float underRed) {
        list.Clear();
        for (int i = 0; i < 4; ++i) {  // the HUD under the control
            auto& r = list.Add(Engine::DrawKind::Rect);
            r.rect = {10.0f * i, 10.0f * i, 300, 300};
            r.color = {i == 1 ? underRed : 0.2f, 0.2f, 0.3f, 0.5f};
        }
        auto& card = list.Add(Engine::DrawKind::RoundedRect);  // the control, pulsing
        card.rect = {100 - pulse, 100 - pulse, 80 + 2 * pulse, 40 + 2 * pulse};
        card.color = {1, 0.2f, 0.4f, 1};
        card.radius = 8;
        damage.Compare(list, 400, 400, text);
        EXPECT_EQ(damage.Rects().size(), 1u);
        const auto use = damage.LayerFor(damage.Rects()[0]);
        damage.Shown();
        return use;
    };
    frame(0, 0.2f);
    const auto first = frame(3, 0.2f);
    EXPECT_GE(first.slot, 0);
    EXPECT_TRUE(first.fresh);
    EXPECT_EQ(first.below, 4u);  // the four items under the control are in the picture
    EXPECT_TRUE(first.rect.Contains(damage.Rects()[0]));
    const auto kept = frame(1, 0.2f);  // smaller again: the same picture holds it
    EXPECT_EQ(kept.slot, first.slot);
    EXPECT_FALSE(kept.fresh);
    // An item under the control changes with it: the picture no longer holds what lies under.
    // (one item under the change is too few to be worth a picture).
    EXPECT_LT(frame(2, 0.9f).slot, 0);
    // The next pulse finds the picture made before that change stale: it is made anew.
    const auto after = frame(3, 0.9f);
    EXPECT_GE(after.slot, 0);
    EXPECT_TRUE(after.fresh);
    // After a lost screen nothing kept is trusted: it is drawn whole, then pictured anew.
    damage.Forget();
    EXPECT_LT(frame(0, 0.9f).slot, 0);
    EXPECT_TRUE(frame(3, 0.9f).fresh);
}

}  // namespace
