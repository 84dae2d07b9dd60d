// The player is told, in their language, when progress cannot be saved; their own saves are synced.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/PrefStore.h"
#include "engine/ui/Button.h"
#include "game/MainMenuSettings.h"
#include "lib/localization/LocalizationManager.h"
#include "tests/game/GameWorld.h"
#include "tests/support/TempDir.h"

namespace {
using KestovaLib::Scripts::Localization::LocalizationManager;

TEST(SaveNoticeTest, BothScenesShowWhyProgressIsNotSavedInThePlayersLanguage) {
    Engine::Testing::TempDir temp;
    const std::string folder = temp.Path() + "/prefs.sqlite3";
    std::filesystem::create_directories(folder);  // a folder where the save file should be
    for (int scene : {0, 1}) {
        GameWorld g(folder, scene, SC_ASSETS_DIR);
        g.Frames(2);
        EXPECT_TRUE(g.W().Find("SaveNoticeStrip").ActiveInHierarchy()) << scene;
        EXPECT_EQ(g.Label("SaveNoticeText"), "Progress cannot be saved: the save path is not a file.");
        LocalizationManager::SetCurrentLanguage("Russian");
        g.Frames(1);
        EXPECT_EQ(g.Label("SaveNoticeText"), "Прогресс не сохраняется: путь сохранения — не файл.");
    }
}

TEST(SaveNoticeTest, AFineStoreShowsNothingAndSaveAndTheDayChangeAskForASyncedCommit) {
    Engine::Testing::TempDir temp;
    GameWorld g(temp.Path() + "/prefs.sqlite3", 1, SC_ASSETS_DIR);
    MainMenuSettings::ProfileName = "Alpha";
    g.Frames(2);
    EXPECT_FALSE(g.W().Find("SaveNoticeStrip").ActiveInHierarchy());
    for (const char* button : {"SaveButton", "NextDayButton"}) {
        Engine::PrefStore& store = *Engine::PlayerPrefs::Store();
        EXPECT_FALSE(store.SyncPending());
        g.Get<Engine::Button>(button).Click();
        EXPECT_TRUE(store.SyncPending()) << button;
        g.Frames(1);  // the frame's commit is the synced one
        EXPECT_FALSE(store.SyncPending()) << button;
        g.Seconds(2);
    }
}

}  // namespace
