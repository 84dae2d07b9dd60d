// Every label the player reads stands out from what is drawn under it (WCAG AA, 4.5 : 1), in the
// states where the look changes: the chosen difficulty, a refusal over the room.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/ActionLog.h"
#include "game/MainMenuSettings.h"
#include "lib/localization/LocalizationManager.h"
#include "tests/game/GameWorld.h"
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

}  // namespace
