// Every label the player reads stands out from what is drawn under it (WCAG AA, 4.5 : 1), in the
// states where the look changes: the chosen difficulty, a refusal over the room, every control held
// down, and the night between two days.
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/ActionLog.h"
#include "game/MainMenuSettings.h"
#include "lib/localization/LocalizationManager.h"
#include "tests/game/GameWorld.h"
#include "tests/game/ScreenFit.h"
#include "tests/support/Contrast.h"

namespace {
using Engine::Testing::DescribeLowContrast;
using Engine::Testing::FindLowContrast;

void ExpectReadable(GameWorld& g, const std::string& what) {
    g.Frames(1);
    g.W().Ui().Layout();
    const auto faint = FindLowContrast(g.W().Ui().BuildDrawList());
    EXPECT_TRUE(faint.empty()) << what << ":\n" << DescribeLowContrast(faint);
}

TEST(ContrastTest, TheMeasureIsWcags) {
    EXPECT_NEAR(Engine::Testing::ContrastRatio({1, 1, 1, 1}, {0, 0, 0, 1}), 21.0f, 0.01f);
    EXPECT_NEAR(Engine::Testing::ContrastRatio({1, 1, 1, 1}, {1, 0xC2 / 255.0f, 0x3D / 255.0f, 1}), 1.61f,
                0.01f);
}

TEST(ContrastTest, TheMenuAndEveryChosenDifficultyReadInEveryLanguage) {
    using KestovaLib::Scripts::Localization::LocalizationManager;
    GameWorld g(":memory:", 0, SC_ASSETS_DIR);
    g.Frames(2);
    for (const char* language : {"English", "Spanish", "Russian"}) {
        LocalizationManager::SetCurrentLanguage(language);
        ExpectReadable(g, std::string("the menu in ") + language);
        g.Get<Engine::Button>("NewGameButton").Click();
        for (int level : {1, 2, 3}) {
            g.Get<Engine::Button>(("Difficulty" + std::to_string(level)).c_str()).Click();
            ExpectReadable(g, std::string("difficulty ") + std::to_string(level) + " chosen, " + language);
        }
        g.Get<Engine::Button>("CloseNewGameMenuButton").Click();
        g.Frames(1);
    }
}

TEST(ContrastTest, ARefusalReadsOverTheRoom) {
    GameWorld g(":memory:", 1, SC_ASSETS_DIR);
    MainMenuSettings::ProfileName = "Alpha";
    g.Frames(2);
    ActionLog::Code = 1;
    g.Frames(2);
    ASSERT_TRUE(g.Active("ActionLogPanel"));
    ExpectReadable(g, "a refusal over the room");
}

// Each control a finger can reach, held down (its pressed tint drawn) and measured, then slid off
// and let go so that nothing is tapped.
void ExpectReadableWhilePressed(GameWorld& g, const std::string& what) {
    g.Frames(1);
    g.W().Ui().Layout();
    std::vector<Engine::Vector2> centres;
    std::vector<std::string> names;
    g.W().Rt().ForEachObject([&](Engine::GameObject& o) {
        auto* b = o.GetComponent<Engine::Button>();
        auto* rt = Engine::RectTransform::Of(o);
        if (!b || !o.ActiveInHierarchy() || !b->IsInteractable() || !rt || !rt->LaidOut()) return;
        const Engine::Vector2 c = rt->ScreenRect().Center();
        Engine::Graphic* hit = g.W().Ui().Raycast(c);
        for (Engine::GameObject* h = hit ? hit->gameObject() : nullptr; h; h = h->Parent())
            if (h == &o) {
                centres.push_back(c);
                names.push_back(o.Path());
                break;
            }
    });
    ASSERT_FALSE(centres.empty()) << what;
    for (std::size_t i = 0; i < centres.size(); ++i) {
        g.W().Platform().SetFingers({{0, centres[i]}});
        g.Frames(1);
        EXPECT_TRUE(g.W().Find(names[i]).GetComponent<Engine::Button>()->IsPressed()) << names[i];
        g.W().Ui().Layout();
        const auto faint = FindLowContrast(g.W().Ui().BuildDrawList());
        EXPECT_TRUE(faint.empty()) << what << ", " << names[i] << " held down:\n"
                                   << DescribeLowContrast(faint);
        g.W().Platform().SetFingers({{0, {-5000, -5000}}});
        g.Frames(1);
        g.W().Platform().SetFingers({});
        g.Frames(1);
    }
}

TEST(ContrastTest, EveryControlReadsWhileHeldDown) {
    GameWorld g(":memory:", 0, SC_ASSETS_DIR);
    g.Frames(2);
    ExpectReadableWhilePressed(g, "the menu");
    g.W().Find("StartNewGameMenu").SetActive(true);
    ExpectReadableWhilePressed(g, "the new game panel");
    g.W().Find("StartNewGameMenu").SetActive(false);
    ScreenFit::EnterGame(g);
    g.Seconds(8);
    ExpectReadableWhilePressed(g, "the room");
    for (const char* page :
         {"DonationsPage", "JobsPage", "CarsPage", "BusinessPage", "SkinsPage", "FoodPage", "PromotionPage",
          "RichListPage", "GoalsPage", "StatsPage", "SettingsPage", "PhoneWindow", "BrowserWindow"}) {
        g.W().Find(page).SetActive(true);
        ExpectReadableWhilePressed(g, page);
        g.W().Find(page).SetActive(false);
    }
}

// The night between two days, which the walk through the real program passes too quickly.
TEST(ContrastTest, TheNightReads) {
    GameWorld g(":memory:", 0, SC_ASSETS_DIR);
    g.Frames(2);
    ScreenFit::EnterGame(g);
    g.W().Find("LoadingScreen").SetActive(true);
    ExpectReadable(g, "the night");
}

}  // namespace
