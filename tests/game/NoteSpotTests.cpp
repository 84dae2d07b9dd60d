// The layout walk for notes: on every screen where a tap can leave one ("Bought", "Saved ✓", a
// locked job, a refusal), upright and sideways and in each language, the note stands where it
// covers no control the player can reach and no title they can read.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/ActionLog.h"
#include "game/TapFeedback.h"
#include "lib/ui/DeviceOrientationManager.h"
#include "tests/game/GameWorld.h"
#include "tests/game/ScreenFit.h"

namespace {
using Engine::DeviceOrientation;
using KestovaLib::Ui::DeviceOrientationManager;
using ScreenFit::Held;

const Held kHeld[] = {{"Upright", DeviceOrientation::Portrait, 1080, 1920},
                      {"Sideways", DeviceOrientation::LandscapeLeft, 1920, 1080}};

class NoteSpots : public ScreenFit::HeldScreens {
protected:
    void Start(GameWorld& g) {
        HoldInLanguage(g);
        ScreenFit::EnterGame(g);
    }
    static Engine::Rect RectOf(GameWorld& g, const char* name) {
        g.W().Ui().Layout();
        return Engine::RectTransform::Of(g.W().Find(name))->ScreenRect();
    }
    // Shows `names`, lets a note and then a refusal come, and checks where each stood.
    void ExpectFreeNotes(GameWorld& g, const std::vector<const char*>& names, const std::string& what) {
        for (const char* n : names) g.W().Find(n).SetActive(true);
        g.Frames(1);
        g.W().Ui().Layout();
        TapFeedback::Instance()->ShowNoteKey("feedback.bought");
        g.Frames(1);
        EXPECT_FALSE(TapFeedback::CoversControlOrTitle(RectOf(g, "FeedbackNote"))) << what << ": the note";
        ActionLog::Code = 2;
        g.Frames(1);
        EXPECT_FALSE(TapFeedback::CoversControlOrTitle(RectOf(g, "ActionLogPanel")))
            << what << ": the refusal";
        EXPECT_FALSE(g.W().Find("FeedbackNote").ActiveSelf()) << what << ": two notes at once";
        ActionLog::Code = 0;
        g.Frames(1);
        for (auto it = names.rbegin(); it != names.rend(); ++it) g.W().Find(*it).SetActive(false);
    }
};

TEST_P(NoteSpots, EveryScreenWithANote) {
    GameWorld g(":memory:", 0, SC_ASSETS_DIR);
    Start(g);
    g.W().Find("FirstDayHint").SetActive(true);
    ExpectFreeNotes(g, {}, "the room on the first day");
    g.W().Find("FirstDayHint").SetActive(false);
    for (const char* page : {"DonationsPage", "JobsPage", "CarsPage", "BusinessPage", "SkinsPage", "FoodPage",
                             "PromotionPage", "RichListPage"})
        ExpectFreeNotes(g, {page}, page);
}

// The check can fail: the spot in the middle of the upright car dealer covers a Buy control.
TEST(NoteSpotCheck, FindsANoteOverAControl) {
    DeviceOrientationManager::ResetStatics();
    GameWorld g(":memory:", 0, SC_ASSETS_DIR);
    g.Frames(1);
    g.W().Rt().LoadSceneNow(1);
    g.Frames(2);
    g.W().Find("CarsPage").SetActive(true);
    g.Frames(1);
    g.W().Ui().Layout();
    EXPECT_TRUE(TapFeedback::CoversControlOrTitle(
        Engine::RectTransform::Of(g.W().Find("NoteSpotMiddle"))->ScreenRect()));
    EXPECT_FALSE(TapFeedback::CoversControlOrTitle(
        Engine::RectTransform::Of(g.W().Find("NoteSpotTop"))->ScreenRect()));
    DeviceOrientationManager::ResetStatics();
}

INSTANTIATE_TEST_SUITE_P(Screens, NoteSpots, ScreenFit::EveryLanguageHeld(kHeld), ScreenFit::HeldName);

}  // namespace
