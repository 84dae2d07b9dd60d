// The real game driven as a script would: a new game, the HUD, a day change, Continue, the language.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/Program.h"
#include "tests/support/TempDir.h"

using Engine::Testing::Program;
using Engine::Testing::TempDir;
using nlohmann::json;

namespace {

class GameFlowTest : public ::testing::Test {
protected:
    // The game's own assets on a store file that outlives one run of the program.
    std::unique_ptr<Program> Run() {
        return std::make_unique<Program>(
            std::vector<std::string>{"--assets", SC_ASSETS_DIR, "--prefs", _temp.Path() + "/prefs.sqlite3"});
    }
    static json Get(Program& p, const std::string& target) {
        json a = p.AskJson({{"op", "get"}, {"target", target}});
        EXPECT_TRUE(a["ok"].get<bool>()) << target << ": " << a.dump();
        return a;
    }
    static std::string Text(Program& p, const std::string& target) {
        return Get(p, target).value("text", "");
    }
    static void Tap(Program& p, const std::string& target) {
        json a = p.AskJson({{"op", "tap"}, {"target", target}});
        ASSERT_TRUE(a["ok"].get<bool>()) << target << ": " << a.dump();
        ASSERT_FALSE(a["hit"].is_null()) << target << " took no tap";
    }
    TempDir _temp;
};

TEST_F(GameFlowTest, NewGameDayChangeAndContinue) {
    {
        auto p = Run();
        p->Ask(R"({"op":"frames","count":2})");
        EXPECT_FALSE(Get(*p, "ContinueButton")["visible"].get<bool>());  // nothing saved yet
        Tap(*p, "NewGameButton");
        EXPECT_TRUE(Get(*p, "StartNewGameMenu")["visible"].get<bool>());
        EXPECT_EQ(p->Ask(R"({"op":"type","target":"ChannelNameInput","text":"Alpha"})")["text"], "Alpha");
        Tap(*p, "Difficulty2");
        EXPECT_FALSE(Get(*p, "Difficulty2")["interactable"].get<bool>());
        Tap(*p, "StartGameButton");
        p->Ask(R"({"op":"frames","count":2})");
        EXPECT_EQ(Text(*p, "MoneyLabel"), "$1,000");
        EXPECT_EQ(Text(*p, "FollowersLabel"), "0");
        EXPECT_EQ(Text(*p, "ChannelNameLabel"), "Alpha");
        p->Ask(R"({"op":"wait","seconds":5})");
        EXPECT_EQ(Text(*p, "ClockLabel"), "08:05");

        // The day change: food down, a sleep behind the loading screen, the clock back, a save.
        Tap(*p, "NextDayButton");
        EXPECT_TRUE(Get(*p, "LoadingScreen")["visible"].get<bool>());
        p->Ask(R"({"op":"wait","seconds":2})");
        EXPECT_FALSE(Get(*p, "LoadingScreen")["visible"].get<bool>());
        EXPECT_EQ(Text(*p, "ClockLabel"), "08:02");
        Tap(*p, "MorningOkButton");  // the morning's summary first
        json statics = p->Ask(R"({"op":"statics"})")["statics"];
        EXPECT_EQ(statics["Main.Food"], 90);
        EXPECT_EQ(statics["Main.Difficult"], 2);
        json prefs = p->Ask(R"({"op":"prefs"})")["prefs"];
        EXPECT_EQ(prefs["Money"], json({{"int", 1000}}));
        EXPECT_EQ(prefs["ChanelName"], json({{"string", "Alpha"}}));
        EXPECT_EQ(prefs["Difficult"], json({{"int", 2}}));

        Tap(*p, "MainMenuButton");
        p->Ask(R"({"op":"frames","count":2})");
        EXPECT_TRUE(Get(*p, "ContinueButton")["visible"].get<bool>());
        EXPECT_EQ(p->Finish(), 0);
    }
    // The next start of the program: Continue brings the saved game back, difficulty and all.
    auto p = Run();
    p->Ask(R"({"op":"frames","count":2})");
    Tap(*p, "ContinueButton");
    p->Ask(R"({"op":"frames","count":2})");
    EXPECT_EQ(Text(*p, "ChannelNameLabel"), "Alpha");
    EXPECT_EQ(Text(*p, "MoneyLabel"), "$1,000");
    EXPECT_EQ(p->Ask(R"({"op":"statics"})")["statics"]["Main.Difficult"], 2);
}

TEST_F(GameFlowTest, TheLanguageChoiceOutlastsANewGame) {
    {
        auto p = Run();
        p->Ask(R"({"op":"frames","count":2})");
        EXPECT_EQ(Text(*p, "NewGameCaption"), "New game");
        Tap(*p, "LanguageSpanish");
        EXPECT_EQ(Text(*p, "NewGameCaption"), "Nueva partida");
        EXPECT_EQ(p->Finish(), 0);
    }
    {
        auto p = Run();
        p->Ask(R"({"op":"frames","count":2})");
        EXPECT_EQ(Text(*p, "NewGameCaption"), "Nueva partida");
        json found = p->Ask(R"({"op":"find","text":"Música no"})");
        EXPECT_EQ(found["paths"].size(), 1u);
        // A new game erases the old career, not the player's language.
        Tap(*p, "NewGameButton");
        p->Ask(R"({"op":"type","target":"ChannelNameInput","text":"Ana"})");
        Tap(*p, "StartGameButton");
        p->Ask(R"({"op":"frames","count":2})");
        EXPECT_EQ(Text(*p, "OpenJobsCaption"), "Trabajos");
        EXPECT_EQ(p->Finish(), 0);
    }
    auto p = Run();
    p->Ask(R"({"op":"frames","count":2})");
    EXPECT_EQ(Text(*p, "NewGameCaption"), "Nueva partida");
}

}  // namespace
