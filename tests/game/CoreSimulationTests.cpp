// The day cycle, the HUD, saving and the menu, through the game's scenes and frames.
#include <gtest/gtest.h>

#include <climits>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Time.h"
#include "game/ActionLog.h"
#include "game/Clock.h"
#include "game/GameMath.h"
#include "game/Main.h"
#include "game/MainMenuSettings.h"
#include "game/MenuSelection.h"
#include "game/NumberFormat.h"
#include "tests/game/GameWorld.h"
#include "tests/support/TempDir.h"

using Engine::PlayerPrefs;

namespace {

TEST(NumberFormatTest, AtLeastTwoDigitsWithGroups) {
    struct Case {
        long long value;
        const char* text;
    } cases[] = {{0, "00"},    {7, "07"},         {12, "12"},
                 {999, "999"}, {1000, "1,000"},   {1234567, "1,234,567"},
                 {-5, "-05"},  {-1234, "-1,234"}, {LLONG_MIN, "-9,223,372,036,854,775,808"}};
    for (const auto& c : cases) {
        NumberFormat::Buffer buf;
        EXPECT_EQ(NumberFormat::Grouped(c.value, buf), c.text);
    }
    NumberFormat::Buffer buf;
    EXPECT_EQ(NumberFormat::Grouped(2.5, buf), "03");  // half away from zero
    EXPECT_EQ(NumberFormat::Grouped(-2.5, buf), "-03");
    EXPECT_EQ(NumberFormat::Plain(0, buf), "0");
    EXPECT_EQ(NumberFormat::Dollars(LLONG_MIN, buf), "$-9,223,372,036,854,775,808");  // the longest fits
    EXPECT_EQ(NumberFormat::Dollars(0.4, buf), "$00");
}

TEST(GameMathTest, SumsStopAtTheIntLimitsAndFloatsTruncateTowardZero) {
    EXPECT_EQ(GameMath::Add(INT32_MAX - 1, 5), INT32_MAX);
    EXPECT_EQ(GameMath::Add(INT32_MIN + 1, -5), INT32_MIN);
    EXPECT_EQ(GameMath::AddTruncated(10, 2.9), 12);
    EXPECT_EQ(GameMath::AddTruncated(10, -2.9), 8);
    EXPECT_EQ(GameMath::AddTruncated(0, 1e12), INT32_MAX);
    EXPECT_EQ(GameMath::ToInt(-1e12), INT32_MIN);
}

TEST(MainTest, StartLoadsSavedKeysOrDefaultsAndAlwaysFillsFoodAndEnergy) {
    GameWorld g(":memory:", 1);
    MainMenuSettings::ProfileName = "Typed";
    Main::Food = 3;
    Main::Energy = 4;
    g.Frames(1);
    EXPECT_EQ(Main::Money, 1000);
    EXPECT_EQ(Main::Followers, 0);
    EXPECT_EQ(Main::ChanelName, "Typed");
    EXPECT_EQ(Main::Coins, 30);
    EXPECT_EQ(Main::Food, 100);
    EXPECT_EQ(Main::Energy, 100);
    EXPECT_EQ(Engine::Application::targetFrameRate, 300);

    PlayerPrefs::SetInt("Money", 5);
    PlayerPrefs::SetInt("Followers", 6);
    PlayerPrefs::SetString("ChanelName", "Saved");
    PlayerPrefs::SetInt("Difficult", 3);
    g.W().Rt().LoadSceneNow(1);
    Main::Food = 0;
    g.Frames(1);
    EXPECT_EQ(Main::Money, 5);
    EXPECT_EQ(Main::Followers, 6);
    EXPECT_EQ(Main::ChanelName, "Saved");
    EXPECT_EQ(Main::Food, 100);
    // From the first frame on the difficulty in force follows the menu's choice.
    EXPECT_EQ(Main::Difficult, MainMenuSettings::DifficultLevel);
}

// A save made before the day was kept opens on a fresh day; one that kept it goes on with it.
TEST(MainTest, TheDayIsRestoredWhereSavedAndFreshForAnOlderSave) {
    GameWorld g(":memory:", 0);
    PlayerPrefs::SetInt("Money", 5);
    PlayerPrefs::SetInt("SaveCheck", 1);
    g.W().Rt().LoadSceneNow(1);
    g.Frames(1);
    EXPECT_EQ(Main::Money, 5);
    EXPECT_EQ(Main::Food, 100);
    EXPECT_EQ(Main::Energy, 100);
    EXPECT_EQ(g.Label("ClockLabel"), "08:00");

    PlayerPrefs::SetInt("Food", 45);
    PlayerPrefs::SetInt("Energy", 30);
    PlayerPrefs::SetInt("Clock", 13 * 60 + 7);
    g.W().Rt().LoadSceneNow(1);
    g.Frames(1);
    EXPECT_EQ(Main::Food, 45);
    EXPECT_EQ(Main::Energy, 30);
    EXPECT_EQ(g.Label("ClockLabel"), "13:07");
    // Saved while asleep: the night ends at full energy, so that is what is kept.
    g.Get<Main>("Main").NextDay();
    EXPECT_EQ(PlayerPrefs::GetInt("Energy"), 100);
    EXPECT_EQ(PlayerPrefs::GetInt("Food"), 35);
}

TEST(MainTest, HudShowsNumbersAtAGlance) {
    GameWorld g(":memory:", 1);
    g.Frames(1);
    struct Case {
        int money, followers;
        const char* moneyText;
        const char* followersText;
    } cases[] = {{0, 5, "$00", "05"},
                 {1234567, 0, "$1,234,567", "0"},
                 {-5, 1000, "$-05", "1,000"},
                 {1000, -3, "$1,000", "-3"}};
    for (const auto& c : cases) {
        Main::Money = c.money;
        Main::Followers = c.followers;
        g.Frames(1);
        EXPECT_EQ(g.Label("MoneyLabel"), c.moneyText);
        EXPECT_EQ(g.Label("FollowersLabel"), c.followersText);
    }
    // The player's own name is shown as typed, markup and all.
    Main::ChanelName = "<b>Bold</b>";
    g.Frames(1);
    EXPECT_EQ(g.Get<Engine::StyledText>("ChannelNameLabel").DisplayText(), "<b>Bold</b>");
}

TEST(MainTest, AValueOutOfRangeShowsForOneFrameThenIsClamped) {
    GameWorld g(":memory:", 1);
    g.Frames(1);
    Main::Food = 130;
    Main::Energy = -20;
    g.Frames(1);
    EXPECT_EQ(Main::Food, 100);
    EXPECT_EQ(Main::Energy, 0);
    Main::Food = 5;
    g.Get<Main>("Main").NextDay();
    EXPECT_EQ(Main::Food, -5);  // until the next frame's clamp
    g.Frames(1);
    EXPECT_EQ(Main::Food, 0);
}

TEST(MainTest, TheDayStepSleepsBehindTheLoadingScreen) {
    GameWorld g(":memory:", 1);
    g.Frames(1);
    auto& main = g.Get<Main>("Main");
    Main::Energy = 40;
    main.NextDay();
    EXPECT_TRUE(g.Active("LoadingScreen"));
    EXPECT_EQ(Main::Food, 90);
    EXPECT_TRUE(main.IsAsleep());
    g.Seconds(0.5f);
    EXPECT_GT(Main::Energy, 80);
    g.Seconds(0.5f);
    EXPECT_FALSE(main.IsAsleep());
    EXPECT_EQ(Main::Energy, 100);  // exactly: a job that needs full energy is open the next day
    EXPECT_TRUE(g.Active("LoadingScreen"));
    g.Seconds(0.5f);
    EXPECT_FALSE(g.Active("LoadingScreen"));

    // Energy 99.5 while asleep: above 99, so no regeneration.
    Main::Energy = 99.5f;
    main.ToSleep();
    g.Frames(10);
    EXPECT_EQ(Main::Energy, 99.5f);
}

TEST(MainTest, SaveWritesTheCoreKeysAndMarksTheGameSaved) {
    GameWorld g(":memory:", 1);
    g.Frames(1);
    Main::Money = 77;
    Main::Followers = 8;
    Main::ChanelName = "Alpha";
    g.Get<Main>("Main").Save();
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 77);
    EXPECT_EQ(PlayerPrefs::GetInt("Followers"), 8);
    EXPECT_EQ(PlayerPrefs::GetString("ChanelName"), "Alpha");
    EXPECT_EQ(PlayerPrefs::GetInt("Difficult"), Main::Difficult);
    EXPECT_EQ(PlayerPrefs::GetInt("SaveCheck"), 1);
    EXPECT_EQ(MainMenuSettings::SaveCheck, 1);
}

TEST(MainTest, BrowserOpensAtOnceAndClosesAfterHalfASecond) {
    GameWorld g(":memory:", 1);
    g.Frames(1);
    auto& main = g.Get<Main>("Main");
    main.OpenBrowser();
    EXPECT_TRUE(g.Active("BrowserWindow"));
    main.CloseBrowser();
    g.Seconds(0.45f);
    EXPECT_TRUE(g.Active("BrowserWindow"));
    g.Seconds(0.1f);
    EXPECT_FALSE(g.Active("BrowserWindow"));
    // Music follows the menu's sound setting.
    MainMenuSettings::Sound = 0;
    g.Frames(1);
    EXPECT_FALSE(g.Active("GameMusic"));
}

TEST(ClockTest, OneGameMinutePerSecondWithoutCarry) {
    GameWorld g(":memory:", 1);
    g.Frames(1, 0.0f);
    EXPECT_EQ(g.Label("ClockLabel"), "08:00");
    g.Seconds(5, 0.25f);
    EXPECT_EQ(g.Label("ClockLabel"), "08:05");
    g.Seconds(55, 0.25f);
    EXPECT_EQ(g.Label("ClockLabel"), "09:00");
    g.Seconds(14 * 60 + 59, 0.25f);
    EXPECT_EQ(g.Label("ClockLabel"), "23:59");
    g.Seconds(1, 0.25f);
    // Past midnight the count goes on (hour 24), the face shows the time of day.
    EXPECT_EQ(g.Get<Clock>("Clock").CurrentHours(), 24);
    EXPECT_EQ(g.Label("ClockLabel"), "00:00");

    // A frame longer than the rest of the hour starts the next one at exactly minute 0.
    auto& clock = g.Get<Clock>("Clock");
    clock.TimeUpdate();
    g.Seconds(59.5f, 0.25f);
    Engine::Time::SetTimeScale(6);  // one clamped 1/3 s frame = 2 game minutes
    g.Frames(1, 1.0f / 3.0f);
    Engine::Time::SetTimeScale(1);
    EXPECT_EQ(clock.CurrentHours(), 9);
    EXPECT_EQ(clock.CurrentMinutes(), 0);
    EXPECT_EQ(g.Label("ClockLabel"), "09:00");
    g.Seconds(9.99f, 0.01f);
    EXPECT_EQ(g.Label("ClockLabel"), "09:09");
    clock.TimeUpdate();
    g.Frames(1, 0.0f);
    EXPECT_EQ(g.Label("ClockLabel"), "08:00");
}

TEST(ActionLogTest, AMessageShowsForItsTimeFromWhenItFirstAppeared) {
    GameWorld g(":memory:", 1);
    g.Frames(1);
    ActionLog::Code = 2;
    // The refusal is repeated every frame for two seconds: it does not lengthen the message.
    for (int i = 0; i < 120; ++i) {
        ActionLog::Code = 2;
        g.Frames(1);
    }
    EXPECT_TRUE(g.Active("ActionLogPanel"));
    EXPECT_EQ(g.Label("ActionLogText"), "I don't have enough money to buy this");
    g.Seconds(0.9f);  // 2.9 s after it appeared
    EXPECT_TRUE(g.Active("ActionLogPanel"));
    g.Seconds(0.15f);
    EXPECT_EQ(ActionLog::Code, 0);
    EXPECT_FALSE(g.Active("ActionLogPanel"));

    // A new refusal right after keeps its own full time: nothing of the last message cuts it short.
    ActionLog::Code = 1;
    g.Frames(2);
    EXPECT_EQ(ActionLog::Code, 1);
    EXPECT_TRUE(g.Active("ActionLogPanel"));
    g.Seconds(4.8f);
    EXPECT_TRUE(g.Active("ActionLogPanel"));
    g.Seconds(0.25f);
    EXPECT_FALSE(g.Active("ActionLogPanel"));

    for (int code : {3, 4, 0}) {
        g.Seconds(6);
        ActionLog::Code = code;
        g.Frames(1);
        EXPECT_EQ(g.Active("ActionLogPanel"), code == 3) << code;
    }
    EXPECT_EQ(g.Label("ActionLogText"), "I can't work right now, I'm tired");
}

TEST(MenuTest, FirstRunHidesContinueAndMarksDifficultyOne) {
    GameWorld g;
    g.Frames(1);
    EXPECT_FALSE(g.Active("ContinueButton"));
    EXPECT_TRUE(g.Active("MenuMusic"));
    auto interactable = [&](const char* n) { return g.Get<Engine::Button>(n).interactable; };
    EXPECT_FALSE(interactable("Difficulty1"));
    EXPECT_TRUE(interactable("Difficulty2"));
    g.Get<MainMenuSettings>("Menu").SelectDifficultLevel(3);
    g.Get<MainMenuSettings>("Menu").SoundOff();
    g.Frames(1);
    EXPECT_TRUE(interactable("Difficulty1"));
    EXPECT_FALSE(interactable("Difficulty3"));
    EXPECT_FALSE(g.Active("MenuMusic"));
}

TEST(MenuTest, NewGameErasesTheStoreThenWritesTheName) {
    GameWorld g;
    PlayerPrefs::SetInt("Money", 5);
    PlayerPrefs::SetString("LanguagePref", "Spanish");
    g.Frames(1);
    auto& menu = g.Get<MainMenuSettings>("Menu");
    menu.StartNewGame1();
    EXPECT_TRUE(g.Active("StartNewGameMenu"));
    EXPECT_FALSE(g.Active("Buttons"));
    g.Get<Engine::InputField>("ChannelNameInput").SetText("Alpha");
    menu.SelectDifficultLevel(2);
    g.Frames(1);
    EXPECT_EQ(MainMenuSettings::ProfileName, "Alpha");
    menu.StartNewGame2(1);
    EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
    EXPECT_FALSE(PlayerPrefs::HasKey("LanguagePref"));
    EXPECT_EQ(PlayerPrefs::GetString("ProfileName"), "Alpha");
    g.Frames(2);
    EXPECT_EQ(g.SceneIndex(), 1);
    EXPECT_EQ(Main::ChanelName, "Alpha");
    EXPECT_EQ(Main::Money, 1000);
    EXPECT_EQ(Main::Difficult, 2);
}

TEST(MenuTest, ContinueKeepsTheSavedGameAndItsDifficulty) {
    Engine::Testing::TempDir temp;
    const std::string prefs = temp.Path() + "/prefs.sqlite3";
    {
        GameWorld g(prefs, 1);
        MainMenuSettings::DifficultLevel = 3;
        g.Frames(1);
        Main::Money = 4321;
        g.Get<Main>("Main").Save();
        Main::Money = 1;  // not saved: lost
        g.Get<Main>("Main").GoToMainMenu(0);
        g.Frames(2);
        EXPECT_EQ(g.SceneIndex(), 0);
        EXPECT_TRUE(g.Active("ContinueButton"));
    }
    GameWorld g(prefs);  // the next start of the program
    g.Frames(1);
    EXPECT_TRUE(g.Active("ContinueButton"));
    EXPECT_EQ(MainMenuSettings::DifficultLevel, 1);
    g.Get<MainMenuSettings>("Menu").ContinueTheGame();
    g.Frames(2);
    EXPECT_EQ(g.SceneIndex(), 1);
    EXPECT_EQ(Main::Money, 4321);
    EXPECT_EQ(Main::Difficult, 3);
}

// A store written elsewhere: a difficulty the game does not have plays at 1, a saved number that
// holds a text reads as never saved; each says so in one warning.
TEST(MenuTest, ASavedDifficultyOutOfRangeOrAKeyOfTheWrongKindReadsAsItsDefault) {
    for (int saved : {0, 4, -7, 1000}) {
        GameWorld g;
        PlayerPrefs::SetInt("SaveCheck", 1);
        PlayerPrefs::SetInt("Difficult", saved);
        PlayerPrefs::SetString("Money", "lots");
        g.Frames(1);
        Engine::Log::Capture log;
        g.Get<MainMenuSettings>("Menu").ContinueTheGame();
        g.Frames(2);
        ASSERT_EQ(g.SceneIndex(), 1);
        EXPECT_EQ(MainMenuSettings::DifficultLevel, 1) << saved;
        EXPECT_EQ(Main::Difficult, 1) << saved;
        EXPECT_EQ(Main::Money, 1000) << saved;
        bool difficultyWarned = false, moneyWarned = false;
        for (const auto& l : log.Lines()) {
            EXPECT_EQ(l.level, Engine::LogLevel::Warning) << l.text;
            difficultyWarned |=
                l.text == "Saved difficulty " + std::to_string(saved) + " is not 1, 2 or 3; playing at 1";
            moneyWarned |= l.text.find("'Money'") != std::string::npos;
        }
        EXPECT_TRUE(difficultyWarned && moneyWarned) << saved;
    }
}

TEST(MenuTest, OutsideLinksComeFromTheSettings) {
    GameWorld g;
    g.Frames(1);
    g.Get<MainMenuSettings>("Menu").OpenGooglePlayPage();
    g.Get<MainMenuSettings>("Menu").OpenTelegramPage();
    EXPECT_EQ(g.W().Platform().OpenedUrls(),
              (std::vector<std::string>{"https://example.com/store", "https://example.com/social"}));
}

TEST(MenuSelectionTest, DelayedStepsActOnThePageSelectedWhenTheyRun) {
    GameWorld g(":memory:", 1);
    g.Frames(1);
    auto& pages = g.Get<MenuSelection>("Pages");
    pages.OpenMenu(2);
    g.Seconds(0.3f);
    pages.OpenMenu(3);
    g.Seconds(1.0f);
    EXPECT_FALSE(g.Active("Page2"));
    EXPECT_TRUE(g.Active("Page3"));

    pages.OpenMenu(0);
    g.Seconds(1.0f);
    pages.CloseMenu();
    pages.OpenMenu(1);
    g.Seconds(0.6f);
    EXPECT_TRUE(g.Active("Page0"));  // the close hid page 1, selected when it ran
    EXPECT_FALSE(g.Active("Page1"));
    g.Seconds(0.2f);
    EXPECT_TRUE(g.Active("Page1"));

    Engine::Log::Capture log;
    for (int bad : {-1, 4, 1000}) {
        pages.OpenMenu(bad);
        pages.CloseMenu();
    }
    g.Seconds(1.0f);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(g.Active("Page0"));
}

}  // namespace
