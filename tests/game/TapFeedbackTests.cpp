// "Saved ✓" only for a save that reached the store: where the save file cannot be written, the
// save notice says why and no note claims success.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/Button.h"
#include "game/MainMenuSettings.h"
#include "tests/game/GameWorld.h"
#include "tests/support/TempDir.h"

namespace {

TEST(TapFeedbackTest, SavedIsSaidOnlyWhenTheSaveReachedTheStore) {
    struct Case {
        const char* what;
        bool folderInTheWay;  // a folder where the save file should be: nothing can be written
        bool saidSaved;
    };
    for (const Case& c :
         {Case{"a fine store", false, true}, Case{"a store that cannot be written", true, false}}) {
        Engine::Testing::TempDir temp;
        const std::string prefs = temp.Path() + "/prefs.sqlite3";
        if (c.folderInTheWay) std::filesystem::create_directories(prefs);
        GameWorld g(prefs, 1, SC_ASSETS_DIR);
        MainMenuSettings::ProfileName = "Alpha";
        g.Frames(2);
        g.Get<Engine::Button>("SaveButton").Click();
        g.Frames(2);  // the frame's commit, then the note
        EXPECT_EQ(g.W().Find("FeedbackNote").ActiveInHierarchy(), c.saidSaved) << c.what;
        if (c.saidSaved) {
            EXPECT_EQ(g.Label("FeedbackNoteText"), "Saved ✓");
        }
    }
}

}  // namespace
