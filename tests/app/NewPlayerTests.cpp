// What new players trip on, through the real program on a store file: a career that is always
// there to continue, notes that agree with each other, one purchase per press, money that a full
// wallet does not swallow.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/sqlite/SqliteSaveStore.h"
#include "engine/PrefStore.h"
#include "tests/app/Program.h"
#include "tests/support/TempDir.h"

namespace Engine::Testing {
namespace {
using nlohmann::json;

constexpr std::int32_t kCap = std::numeric_limits<std::int32_t>::max();

// One player's career on one store file, over as many runs of the program as the test needs.
class Player {
public:
    Player() = default;
    // A career as a store left it, before the program starts on it.
    void Seed(const std::vector<std::pair<std::string, std::int32_t>>& ints) {
        PrefStore store(Sqlite::SaveFile(Path()));
        store.SetString("ChanelName", "Alpha");
        store.SetInt("SaveCheck", 1);
        for (const auto& [key, value] : ints) store.SetInt(key, value);
        ASSERT_TRUE(store.Commit());
    }
    // `consentRegion`, when given, holds from the first frame.
    void Launch(const char* consentRegion = nullptr) {
        _p = std::make_unique<Program>(SC_ASSETS_DIR, std::vector<std::string>{"--prefs", Path()});
        if (consentRegion) Ask({{"op", "consent"}, {"region", consentRegion}});
        Frames(2);
    }
    std::string Path() const { return _temp.Path() + "/prefs"; }
    json Ask(const json& request) {
        json answer = _p->AskJson(request);
        EXPECT_EQ(answer["ok"], true) << request.dump() << " -> " << answer.dump();
        return answer;
    }
    void Frames(int n, double dt = 1.0 / 60) { Ask({{"op", "frames"}, {"count", n}, {"dt", dt}}); }
    void Wait(double seconds) { Ask({{"op", "wait"}, {"seconds", seconds}}); }
    void Tap(const std::string& target) {
        const json a = Ask({{"op", "tap"}, {"target", target}});
        EXPECT_FALSE(a["hit"].is_null()) << target << " took no tap";
    }
    json Get(const std::string& target) { return Ask({{"op", "get"}, {"target", target}}); }
    std::string Text(const std::string& target) { return Get(target).value("text", ""); }
    bool Visible(const std::string& target) { return Get(target)["visible"]; }
    json Statics() { return Ask({{"op", "statics"}})["statics"]; }
    int Static(const std::string& name) { return Statics()[name].get<int>(); }
    json Prefs() { return Ask({{"op", "prefs"}})["prefs"]; }
    void Open(const std::string& tile) {
        Tap(tile);
        Wait(0.8);
    }
    void TypeName(const std::string& name) {
        Tap("NewGameButton");
        Ask({{"op", "type"}, {"target", "ChannelNameInput"}, {"text", name}});
        Tap("StartGameButton");
        Frames(3);
    }
    void Continue() {
        Tap("ContinueButton");
        Frames(3);
    }

private:
    TempDir _temp;
    std::unique_ptr<Program> _p;
};

// The first thing a new player does that keeps anything makes the career one to continue, and
// one that a new game asks before replacing; the tab closed right after keeps it too.
TEST(NewPlayer, AnyActionThatSavesMakesTheCareerContinuable) {
    struct Action {
        const char* tile;
        const char* control;
    };
    for (const Action a : {Action{"OpenFoodButton", "BuyFood0"}, Action{"OpenJobsButton", "Work1Button"}}) {
        SCOPED_TRACE(a.control);
        Player p;
        p.Launch();
        p.TypeName("Alpha");
        p.Open(a.tile);
        p.Tap(a.control);
        p.Frames(2);
        const int money = p.Static("Main.Money");
        p.Launch();  // the tab closed, the game opened again
        EXPECT_TRUE(p.Visible("ContinueButton"));
        p.TypeName("Beta");
        EXPECT_TRUE(p.Visible("ReplaceSaveDialog")) << "a new game replaced the career without asking";
        p.Tap("CancelNewGameButton");
        p.Tap("CloseNewGameMenuButton");
        p.Continue();
        EXPECT_EQ(p.Text("ChannelNameLabel"), "Alpha");
        EXPECT_EQ(p.Static("Main.Money"), money);
        EXPECT_EQ(p.Prefs()["SaveCheck"], json({{"int", 1}}));
    }
}

// A refusal and a purchase a moment later: only the later outcome is on the screen.
TEST(NewPlayer, ALaterOutcomeReplacesTheEarlierNote) {
    Player p;
    p.Seed({{"Money", 20000}});
    p.Launch();
    p.Continue();
    p.Open("OpenCarsButton");
    p.Tap("BuyCar2");  // $40,000: too dear
    p.Frames(1);
    EXPECT_TRUE(p.Visible("ActionLogPanel"));
    p.Wait(0.5);
    p.Tap("BuyCar1");  // $12,000
    p.Frames(2);
    EXPECT_TRUE(p.Visible("FeedbackNote"));
    EXPECT_FALSE(p.Visible("ActionLogPanel")) << "the refusal stayed beside \"Bought\"";
    p.Wait(0.5);
    p.Tap("BuyCar2");
    p.Frames(2);
    EXPECT_TRUE(p.Visible("ActionLogPanel"));
    EXPECT_FALSE(p.Visible("FeedbackNote")) << "\"Bought\" stayed beside the refusal";
}

// Two taps on a purchase 40 ms apart are one press; a tap after 300 ms is a second purchase.
TEST(NewPlayer, APurchaseTakesOneTapPerPress) {
    struct Case {
        const char* tile;
        const char* control;
        const char* statics;
        int each;  // what one press changes the static by
    };
    for (const Case c : {Case{"OpenFoodButton", "BuyFood0", "Main.Money", -40},
                         Case{"OpenPromotionButton", "Promote0", "Main.Money", -500},
                         Case{"OpenFoodButton", "BuyFood1", "Main.Food", 40}}) {
        SCOPED_TRACE(c.control);
        Player p;
        p.Seed({{"Money", 20000}, {"Food", 10}});
        p.Launch();
        p.Continue();
        p.Open(c.tile);
        const int before = p.Static(c.statics);
        p.Tap(c.control);  // a tap takes two frames of 1/60 s: the second comes 40 ms after the first
        p.Frames(1);
        p.Tap(c.control);
        p.Frames(1);
        EXPECT_EQ(p.Static(c.statics), before + c.each) << "a quick double tap paid twice";
        p.Wait(0.35);
        p.Tap(c.control);
        p.Frames(1);
        EXPECT_EQ(p.Static(c.statics), before + 2 * c.each) << "a second press was lost";
    }
}

// At the top of the wallet, collecting and withdrawing move only what fits; the rest waits where
// it was, and a note says so.
TEST(NewPlayer, AFullWalletLeavesTheRestWhereItWas) {
    struct Case {
        const char* tile;
        const char* control;
        const char* balanceKey;
        std::int32_t money, balance;
        std::int32_t moneyAfter, balanceAfter;
    };
    for (const Case c :
         {Case{"OpenBusinessButton", "CollectBusinessButton", "BusinessBalance", kCap, 5000, kCap, 5000},
          Case{"OpenBusinessButton", "CollectBusinessButton", "BusinessBalance", kCap - 1000, 5000, kCap,
               4000},
          Case{"OpenDonationsButton", "WithdrawButton", "Balance", kCap, 5000, kCap, 5000},
          // $800 fits; the account takes $1,000 for it (its 20 % included).
          Case{"OpenDonationsButton", "WithdrawButton", "Balance", kCap - 800, 5000, kCap, 4000}}) {
        SCOPED_TRACE(std::string(c.control) + " at $" + std::to_string(c.money));
        Player p;
        p.Seed({{"Money", c.money}, {c.balanceKey, c.balance}});
        p.Launch();
        p.Continue();
        p.Open(c.tile);
        p.Tap(c.control);
        p.Frames(2);
        EXPECT_EQ(p.Static("Main.Money"), c.moneyAfter);
        const json prefs = p.Prefs();
        EXPECT_EQ(prefs[c.balanceKey], json({{"int", c.balanceAfter}}));
        EXPECT_EQ(prefs["Money"], json({{"int", c.moneyAfter}}));
        EXPECT_TRUE(p.Visible("FeedbackNote"));
        EXPECT_EQ(p.Text("FeedbackNoteText"), "Wallet full: the rest waits here");
    }
}

// The morning card counts every kind of income of the day before, not only the streams.
TEST(NewPlayer, TheMorningCardCountsEveryKindOfIncome) {
    struct Case {
        const char* tile;
        const char* control;
        const char* close;
        const char* jobs;
        const char* other;
    };
    for (const Case c : {Case{"OpenJobsButton", "Work1Button", "CloseJobsButton",
                              "Jobs yesterday: $250, +1 rating", "Donations, takings and rewards: $00"},
                         Case{"OpenBusinessButton", "CollectBusinessButton", "CloseBusinessButton",
                              "Jobs yesterday: $00, +0 rating", "Donations, takings and rewards: $700"}}) {
        SCOPED_TRACE(c.control);
        Player p;
        p.Seed({{"BusinessBalance", 700}});
        p.Launch();
        p.Continue();
        p.Open(c.tile);
        p.Tap(c.control);
        p.Frames(1);
        p.Tap(c.close);
        p.Wait(0.6);
        p.Tap("NextDayButton");
        p.Wait(2);
        EXPECT_TRUE(p.Visible("MorningCard"));
        EXPECT_EQ(p.Text("MorningStream"), "Streams yesterday: $00, +0 followers");
        EXPECT_EQ(p.Text("MorningJobs"), c.jobs);
        EXPECT_EQ(p.Text("MorningOther"), c.other);
    }
}

// The first day's hint is for a new career only: a career under way, continued, never sees it.
TEST(NewPlayer, TheFirstDayHintIsForANewCareerOnly) {
    {
        Player p;
        p.Launch();
        p.TypeName("Alpha");
        EXPECT_TRUE(p.Visible("FirstDayHint"));
    }
    Player p;
    p.Seed({{"Money", 48000}, {"Followers", 5200}});  // saved before the days were counted
    p.Launch();
    p.Continue();
    EXPECT_FALSE(p.Visible("FirstDayHint")) << "a veteran was told how to earn their first money";
}

// A first start speaks the system's language, the consent form included; a language the player
// chose outlasts it.
TEST(NewPlayer, AFirstStartSpeaksTheSystemsLanguage) {
    struct Case {
        const char* locale;
        const char* newGame;
    };
    for (const Case c : {Case{"es_ES.UTF-8", "Nueva partida"}, Case{"ru_RU.UTF-8", "Новая игра"},
                         Case{"de_DE.UTF-8", "New game"}, Case{"C", "New game"}}) {
        SCOPED_TRACE(c.locale);
        Program::locale = c.locale;
        Player p;
        p.Launch();
        p.Frames(2);
        EXPECT_EQ(p.Text("NewGameCaption"), c.newGame);
        Program::locale = "C.UTF-8";
    }
    Program::locale = "es_ES.UTF-8";
    Player p;
    p.Launch();
    p.Tap("LanguageRussian");
    p.Frames(1);
    p.Launch();
    EXPECT_EQ(p.Text("NewGameCaption"), "Новая игра") << "the player's choice gave way to the system's";
    Program::locale = "C.UTF-8";
}

// The consent form of a first start in the EEA is written in the system's language, as the menu
// behind it is.
TEST(NewPlayer, TheConsentFormOfAFirstStartSpeaksTheSystemsLanguage) {
    struct Case {
        const char* locale;
        const char *title, *accept, *decline, *bodyStart;
    };
    for (const Case c :
         {Case{"es_ES.UTF-8", "Tu privacidad", "Aceptar", "Rechazar", "Nosotros y nuestros socios"},
          Case{"ru_RU.UTF-8", "Ваша конфиденциальность", "Принять", "Отклонить", "Мы и наши партнёры"}}) {
        SCOPED_TRACE(c.locale);
        Program::locale = c.locale;
        Player p;
        p.Launch("eea");
        bool showing = false;
        for (int i = 0; i < 20 && !showing; ++i) {
            p.Wait(0.25);
            showing = p.Ask({{"op", "consent"}})["formShowing"].get<bool>();
        }
        Program::locale = "C.UTF-8";
        ASSERT_TRUE(showing) << "no consent form on a first start in the EEA";
        EXPECT_EQ(p.Text("ConsentTitle"), c.title);
        EXPECT_EQ(p.Text("ConsentAcceptLabel"), c.accept);
        EXPECT_EQ(p.Text("ConsentDeclineLabel"), c.decline);
        EXPECT_EQ(p.Text("ConsentBody").rfind(c.bodyStart, 0), 0u) << p.Text("ConsentBody");
    }
}

// Whether a text writes money otherwise than the HUD: "5 $", "10 000", "$ 5", "$10000", "$1.000".
// By hand rather than with <regex>, whose own code g++ 12 warns about inside itself at -O1.
bool WritesMoneyOtherwise(std::string_view s) {
    auto digit = [&](std::size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
    auto wordChar = [&](std::size_t i) {
        return i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_');
    };
    auto space = [&](std::size_t i) -> std::size_t {  // the length of a space at i, or 0
        if (i < s.size() && (s[i] == ' ' || s[i] == '\t')) return 1;
        if (s.compare(i, 2, "\xC2\xA0") == 0) return 2;  // a no-break space
        return 0;
    };
    auto at = [&](std::size_t i, char c) { return i < s.size() && s[i] == c; };
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (digit(i)) {
            const std::size_t sp = space(i + 1);
            if (at(i + 1, '$') || (sp && at(i + 1 + sp, '$'))) return true;
            const std::size_t g = i + 1 + sp;
            if (sp && digit(g) && digit(g + 1) && digit(g + 2) && !wordChar(g + 3)) return true;
        }
        if (at(i, '$')) {
            const std::size_t sp = space(i + 1);
            if (sp && digit(i + 1 + sp)) return true;
            std::size_t n = 0;
            while (digit(i + 1 + n)) ++n;
            if (n >= 4) return true;
            const std::size_t d = i + 1 + n;
            if (n >= 1 && at(d, '.') && digit(d + 1) && digit(d + 2) && digit(d + 3)) return true;
        }
    }
    return false;
}

// Every money figure of every text, in every language, is written as the HUD writes money:
// "$" before the figure, thousands grouped with commas.
TEST(NewPlayer, EveryMoneyTextIsWrittenAsTheHudWritesMoney) {
    for (const auto& [text, other] : {std::pair<const char*, bool>{"+$10,000", false},
                                      {"$1,001", false},
                                      {"$04", false},
                                      {"+10 000 $", true},
                                      {"Desde 100 $", true},
                                      {"+$10 000", true},
                                      {"$10000", true},
                                      {"$1.000", true},
                                      {"$ 5", true}})
        EXPECT_EQ(WritesMoneyOtherwise(text), other) << text;
    for (const char* table : {"Days", "Economy", "Game", "Menu", "Stream"}) {
        std::ifstream in(std::string(SC_ASSETS_DIR) + "/templates/" + table + ".csv");
        ASSERT_TRUE(in) << table;
        std::string line;
        while (std::getline(in, line)) EXPECT_FALSE(WritesMoneyOtherwise(line)) << table << ".csv: " << line;
    }
}

}  // namespace
}  // namespace Engine::Testing
