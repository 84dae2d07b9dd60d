// A player who taps anywhere and types anything never crashes the game or breaks its save.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/app/Program.h"
#include "tests/support/TempDir.h"

using Engine::Testing::Program;
using nlohmann::json;

namespace {

TEST(MonkeyTest, RandomTapsAndOddNamesLeaveAWorkingGameAndAReadableSave) {
    Engine::Testing::TempDir temp;
    const std::string prefs = temp.Path() + "/prefs.sqlite3";
    {
        Program p({"--assets", SC_ASSETS_DIR, "--prefs", prefs});
        // Outside a consent region: the consent dialog would take the monkey's taps.
        p.Ask(R"({"op":"consent","region":"other"})");
        p.Ask(R"({"op":"frames","count":2})");
        p.Ask(R"({"op":"tap","target":"NewGameButton"})");
        // Markup, quotes, a NUL-free run of every odd kind of character, far past the field's limit.
        json name = {{"op", "type"},
                     {"target", "ChannelNameInput"},
                     {"text", "<b>'); DROP TABLE prefs;-- \t\u00e9\u0416\U0001F3AE" + std::string(300, 'x')}};
        ASSERT_TRUE(p.AskJson(name)["ok"].get<bool>());
        p.Ask(R"({"op":"tap","target":"StartGameButton"})");
        p.Ask(R"({"op":"frames","count":2})");

        std::uint32_t state = 12345;
        auto next = [&](std::uint32_t range) {
            state = state * 1664525u + 1013904223u;
            return (state >> 8) % range;
        };
        for (int i = 0; i < 400; ++i) {
            // Anywhere but the dock's bottom row, whose menu control would leave the game.
            json tap = {{"op", "tap"}, {"x", next(1080)}, {"y", 240 + next(1680)}};
            ASSERT_TRUE(p.AskJson(tap)["ok"].get<bool>()) << i;
            if (i % 25 == 0) p.Ask(R"({"op":"wait","seconds":1.5})");
            if (i % 100 == 0) p.Ask(R"({"op":"key","key":"Escape"})");
        }
        json statics = p.Ask(R"({"op":"statics"})");
        ASSERT_TRUE(statics["ok"].get<bool>());
        EXPECT_GE(statics["statics"]["Main.Food"].get<int>(), 0);
        EXPECT_LE(statics["statics"]["Main.Food"].get<int>(), 100);
        p.Ask(R"({"op":"wait","seconds":3})");  // every page's delayed close has run
        // The goals page lies over the dock's pages: it goes first, and is gone before they close.
        p.AskJson({{"op", "tap"}, {"target", "CloseGoalsButton"}});
        p.Ask(R"({"op":"wait","seconds":1})");
        for (const char* close :
             {"AdCloseButton",  // an ad the monkey opened and never closed
              "CloseJobsButton", "CloseCarsButton", "CloseBusinessButton", "CloseSkinsButton",
              "CloseFoodButton", "ClosePromotionButton", "CloseRichListButton", "CloseDonationsButton",
              "ClosePhoneButton", "CloseBrowserButton"})
            p.AskJson({{"op", "tap"}, {"target", close}});  // an error answer for a page that is shut
        p.Ask(R"({"op":"wait","seconds":3})");
        EXPECT_TRUE(p.Ask(R"({"op":"tap","target":"SaveButton"})")["ok"].get<bool>());
        EXPECT_EQ(p.Finish(), 0);
    }
    // The save opens again and the program starts on it.
    Program p({"--assets", SC_ASSETS_DIR, "--prefs", prefs});
    json answer = p.Ask(R"({"op":"prefs"})");
    ASSERT_TRUE(answer["ok"].get<bool>());
    EXPECT_TRUE(answer["prefs"].contains("ChanelName"));
    EXPECT_EQ(answer["prefs"]["SaveCheck"], json({{"int", 1}}));
    EXPECT_EQ(p.Finish(), 0);
}

}  // namespace
