// What the page says beside the game's own drawing: the menu's line after an update, and the
// lines a screen reader hears when the game shows them.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/Button.h"
#include "game/ActionLog.h"
#include "game/MainMenuSettings.h"
#include "lib/localization/LocalizationManager.h"
#include "tests/game/GameWorld.h"

namespace {
using KestovaLib::Scripts::Localization::LocalizationManager;

TEST(PageLinesTest, TheMenuSaysOnceThatANewerBuildWasTakenInThePlayersLanguage) {
    {
        GameWorld g(":memory:", 0, SC_ASSETS_DIR);
        g.Frames(2);
        EXPECT_EQ(g.Label("Subtitle"), "Go live. Grow your channel.");
    }
    GameWorld g(":memory:", 0, SC_ASSETS_DIR);
    g.W().Platform().SetBuildUpdated(true);
    g.Frames(2);
    EXPECT_EQ(g.Label("Subtitle"), "✨ Updated to the latest version");
    LocalizationManager::SetCurrentLanguage("Spanish");
    g.Frames(1);
    EXPECT_EQ(g.Label("Subtitle"), "✨ Actualizado a la última versión");
}

TEST(PageLinesTest, AScreenReaderHearsTheSaveTheRefusalAndTheMorningCardOnceEach) {
    GameWorld g(":memory:", 1, SC_ASSETS_DIR);
    MainMenuSettings::ProfileName = "Alpha";
    g.Frames(2);
    const auto& spoken = g.W().Platform().Spoken();
    const auto heard = [&](const std::string& part) {
        return std::count_if(spoken.begin(), spoken.end(),
                             [&](const std::string& s) { return s.find(part) != std::string::npos; });
    };
    g.Get<Engine::Button>("SaveButton").Click();
    g.Frames(30);
    EXPECT_EQ(heard("Saved ✓"), 1);

    ActionLog::Code = 1;
    g.Frames(30);  // the refusal stays up: it is said once, not every frame
    EXPECT_EQ(heard("I can't stream right now, I'm tired"), 1);

    LocalizationManager::SetCurrentLanguage("Russian");
    g.Seconds(6);
    g.Get<Engine::Button>("NextDayButton").Click();
    g.Seconds(3);
    ASSERT_TRUE(g.W().Find("MorningCard").ActiveInHierarchy());
    // The card's lines in screen order, in the player's language.
    EXPECT_EQ(heard(g.Label("MorningTitle")), 1);
    EXPECT_NE(spoken.back().find(g.Label("MorningGoal")), std::string::npos) << spoken.back();
    EXPECT_EQ(spoken.back().find("Good morning"), std::string::npos) << spoken.back();
}

// The pages' polled labels keep the texts they looked up until the language changes, and take
// the new language's in the very next frame.
TEST(PageLinesTest, PolledLabelsTakeANewLanguageInTheNextFrame) {
    GameWorld g(":memory:", 1, SC_ASSETS_DIR);
    g.Frames(2);
    EXPECT_EQ(g.Label("DonationFollowersLabel"), "Followers: 00");
    EXPECT_EQ(g.Label("RatingLabel"), "Your rating: 0/100");
    LocalizationManager::SetCurrentLanguage("Spanish");
    g.Frames(1);
    EXPECT_EQ(g.Label("DonationFollowersLabel"), "Seguidores: 00");
    EXPECT_EQ(g.Label("RatingLabel"), "Tu valoración: 0/100");
    LocalizationManager::SetCurrentLanguage("Russian");
    g.Frames(1);
    EXPECT_EQ(g.Label("DonationFollowersLabel"), "Подписчики: 00");
}

}  // namespace
