// One stream through the real main game scene: the stream menu, the game choice, the live
// audience and chat, the donation account.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "engine/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Damage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ActionLog.h"
#include "game/GameSelection.h"
#include "game/GameSettings.h"
#include "game/GameVideo.h"
#include "game/Main.h"
#include "game/MainMenuSettings.h"
#include "game/MyDonationsCom.h"
#include "game/PhoneScript.h"
#include "game/StreamChat.h"
#include "game/StreamsSettings.h"
#include "lib/localization/LocalizationManager.h"
#include "tests/support/Allocations.h"
#include "tests/support/World.h"

using Engine::PlayerPrefs;

namespace {

// The game's own main scene, as the player gets it: started with no saved keys, one frame run.
class StreamWorld {
public:
    explicit StreamWorld(bool runFirstFrame = true) {
        RegisterAllTypes();
        GameSettings::Reset();
        KestovaLib::Scripts::Localization::LocalizationManager::ResetStatics();
        _world = std::make_unique<Engine::Testing::World>(R"({"objects":[]})", ":memory:", SC_ASSETS_DIR);
        MainMenuSettings::DifficultLevel = 1;
        MainMenuSettings::ProfileName = "Alpha";
        _world->Rt().LoadSceneNow(1);
        if (runFirstFrame) Frames(1);
    }
    ~StreamWorld() {
        _world.reset();
        KestovaLib::Scripts::Localization::LocalizationManager::ResetStatics();
    }

    void Frames(int n, float dt = 1.0f / 60.0f) { _world->RunFrames(n, dt); }
    Engine::Testing::World& W() { return *_world; }
    void Seconds(float s, float dt = 1.0f / 60.0f) { _world->RunSeconds(s, dt); }
    bool Active(const char* name) { return _world->Find(name).ActiveSelf(); }
    void Show(const char* name) { _world->Find(name).SetActive(true); }
    bool Visible(const char* name) { return _world->Find(name).ActiveInHierarchy(); }
    std::string Label(const char* name) { return _world->Get<Engine::Text>(name).text(); }
    template <class T>
    T& Get(const char* name) {
        return _world->Get<T>(name);
    }
    StreamsSettings& Stream() { return Get<StreamsSettings>("StreamPage"); }
    MyDonationsCom& Account() { return Get<MyDonationsCom>("Donations"); }

    // From the HUD's control to the running stream of the chosen game.
    void StartStreaming() {
        Get<Engine::Button>("StreamButton").Click();
        Seconds(0.55f);
        Stream().StartStream();
        Frames(1);
    }
    // The audience held at a figure: the phone's own draw stopped.
    void HoldAudience(int views) {
        _world->Find("Phone").SetActive(false);
        PhoneScript::Views = views;
    }

private:
    std::unique_ptr<Engine::Testing::World> _world;
};

TEST(StreamTest, ThePlayerMustBeFitToStream) {
    struct Case {
        float energy;
        int food;
        bool opens;
    } cases[] = {{60, 30, true}, {59.9f, 100, false}, {100, 29, false}, {10, 0, false}};
    for (const auto& c : cases) {
        StreamWorld g;
        Main::Energy = c.energy;
        Main::Food = c.food;
        g.Get<Engine::Button>("StreamButton").Click();
        EXPECT_EQ(ActionLog::Code, c.opens ? 0 : 1) << c.energy << " " << c.food;
        g.Frames(1);
        EXPECT_EQ(Main::Energy, c.energy) << "a refusal or an opening charges nothing";
        g.Seconds(0.6f);
        EXPECT_EQ(g.Visible("GameSelectionMenu"), c.opens) << c.energy << " " << c.food;
        if (!c.opens) {
            EXPECT_EQ(g.Label("ActionLogText"), "I can't stream right now, I'm tired");
        }
    }
}

TEST(StreamTest, OneStreamGoesFromChoiceToResultToIdle) {
    StreamWorld g;
    auto& s = g.Stream();
    g.Get<Engine::Button>("StreamButton").Click();
    g.Seconds(0.45f);
    EXPECT_FALSE(g.Active("StreamMenu"));
    g.Seconds(0.1f);
    // Choosing: the menu on the game choice, no stream yet.
    EXPECT_TRUE(g.Visible("GameSelectionMenu"));
    EXPECT_FALSE(g.Visible("StreamScreen"));
    EXPECT_FALSE(g.Visible("Phone"));
    EXPECT_FALSE(g.Visible("EndGameDisplay"));

    g.Get<GameSelection>("GameSelectionMenu").NextGame();
    g.Get<GameSelection>("GameSelectionMenu").NextGame();
    g.Get<Engine::Button>("StartStreamButton").Click();
    EXPECT_FALSE(g.Active("GameSelectionMenu"));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(g.Active(("GameVideo" + std::to_string(i)).c_str()), i == 2) << i;
    EXPECT_TRUE(g.Visible("StreamScreen"));
    EXPECT_TRUE(g.Visible("Phone"));
    EXPECT_EQ(s.VideoTime, 0);

    // Streaming for 15 seconds; the bar follows the time.
    g.Seconds(7.5f);
    EXPECT_NEAR(g.Get<Engine::Slider>("VideoSlider").Value(), 7.5f, 0.05f);
    EXPECT_GT(g.Get<GameVideo>("GameVideo2").PlayedSeconds(), 7.0f);
    g.Seconds(7.4f);
    EXPECT_FALSE(g.Visible("EndGameDisplay"));
    g.Seconds(0.2f);
    // Result: the panels show; the figures are those of the last running frame.
    EXPECT_TRUE(g.Visible("EndGameDisplay"));
    EXPECT_TRUE(g.Visible("EndGamePhone"));
    const float followersPlus = s.FollowersPlus;
    g.Frames(30);
    EXPECT_EQ(s.FollowersPlus, followersPlus);
    EXPECT_GT(followersPlus, 0.3f * 18);

    g.Get<Engine::Button>("CloseStreamButton").Click();
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(g.Active(("GameVideo" + std::to_string(i)).c_str())) << i;
    g.Seconds(0.45f);
    EXPECT_TRUE(g.Active("StreamMenu"));
    g.Seconds(0.1f);
    EXPECT_FALSE(g.Active("StreamMenu"));
    EXPECT_FALSE(g.Active("Phone"));
    EXPECT_EQ(Main::Energy, 30);
    EXPECT_EQ(MyDonationsCom::Streams, 1);

    // The next day's stream opens on the game choice with the end panels gone again.
    Main::Energy = 100;
    g.Get<Engine::Button>("StreamButton").Click();
    g.Seconds(0.55f);
    EXPECT_TRUE(g.Visible("GameSelectionMenu"));
    EXPECT_FALSE(g.Visible("EndGameDisplay"));
    EXPECT_EQ(GameSelection::SelectedGame, 2) << "the choice stays from one stream to the next";
}

TEST(StreamTest, TheResultShowsTheWholeFiguresThatClosingCredits) {
    struct Case {
        int views;
        const char* followers;
        const char* income;
        int followersCredit, moneyCredit;
    } cases[] = {{25, "07", "$01", 7, 1},
                 {39, "11", "$01", 11, 1},
                 {400, "120", "$20", 120, 20},
                 {0, "00", "$00", 0, 0}};
    for (const auto& c : cases) {
        StreamWorld g;
        g.StartStreaming();
        g.HoldAudience(c.views);
        g.Seconds(15.2f);
        EXPECT_EQ(g.Label("FollowersPlusLabel"), c.followers) << c.views;
        EXPECT_EQ(g.Label("StreamIncomeLabel"), c.income) << c.views;
        const int money = Main::Money, followers = Main::Followers;
        g.Stream().CloseStreamMenu();
        EXPECT_EQ(Main::Followers - followers, c.followersCredit) << c.views;
        EXPECT_EQ(Main::Money - money, c.moneyCredit) << c.views;
        EXPECT_EQ(Main::Energy, 30);
    }
}

TEST(StreamTest, AStreamClosedEarlyCreditsItsLastFrameAndCostsTheFullEnergy) {
    StreamWorld g;
    Main::Followers = 1000;
    g.StartStreaming();
    g.Seconds(3);
    auto& s = g.Stream();
    const float followersPlus = s.FollowersPlus, income = s.StreamIncome;
    EXPECT_GE(followersPlus, 0.3f * 315);
    g.Stream().CloseStreamMenu();
    EXPECT_EQ(Main::Followers, 1000 + static_cast<int>(followersPlus));
    EXPECT_EQ(Main::Money, 1000 + static_cast<int>(income));
    EXPECT_EQ(Main::Energy, 30);
    g.Seconds(0.6f);
    // A second stream the same day is refused.
    g.Get<Engine::Button>("StreamButton").Click();
    EXPECT_EQ(ActionLog::Code, 1);

    // Credits stop at the int range instead of wrapping round.
    Main::Energy = 100;
    g.StartStreaming();
    g.Seconds(1);
    Main::Followers = INT_MAX - 5;
    Main::Money = INT_MAX - 5;
    g.Stream().CloseStreamMenu();
    EXPECT_EQ(Main::Followers, INT_MAX);
    EXPECT_EQ(Main::Money, INT_MAX);
}

// The figures that the phone draws over many frames of a stream.
std::pair<int, int> AudienceRange(StreamWorld& g, int frames = 240) {
    int lo = INT_MAX, hi = INT_MIN;
    for (int i = 0; i < frames; ++i) {
        g.Frames(1);
        lo = std::min(lo, PhoneScript::Views);
        hi = std::max(hi, PhoneScript::Views);
    }
    return {lo, hi};
}

TEST(AudienceTest, TheFigureFollowsFollowersAndDifficulty) {
    struct Case {
        int followers, difficulty;
        int lo, hi;  // what the draw may give, both included
    } cases[] = {
        {0, 1, 19, 48},
        {99, 1, 48, 77},  // target 29.7
        {1000, 1, 315, 599},
        {1000, 2, 165, 299},
        {1000, 3, 105, 179},
        {100, 3, 24, 24},  // target 9: the empty draw gives its lower bound
        {106, 2, 30, 30},  // target 15.9: still empty
        {999998, 1, 299999 + 15, 2 * 299999 - 1},
        {999999, 1, 149999 + 15, 2 * 149999 - 1},  // the tier halves the audience
        {999999, 3, 29999 + 15, 2 * 29999 - 1},
    };
    for (const auto& c : cases) {
        StreamWorld g;
        MainMenuSettings::DifficultLevel = c.difficulty;
        Main::Followers = c.followers;
        g.StartStreaming();
        g.Frames(2);
        const auto [lo, hi] = AudienceRange(g);
        EXPECT_GE(lo, c.lo) << c.followers << " at " << c.difficulty;
        EXPECT_LE(hi, c.hi) << c.followers << " at " << c.difficulty;
        // The draw spreads over its range rather than sitting at one end.
        if (c.hi > c.lo && c.hi - c.lo < 300) {
            EXPECT_GT(hi - lo, (c.hi - c.lo) / 2) << c.followers << " at " << c.difficulty;
        }
    }
}

TEST(AudienceTest, TheFigureFollowsItsTargetOneFrameLate) {
    StreamWorld g;
    g.StartStreaming();
    g.Frames(5);
    EXPECT_GE(PhoneScript::Views, 19);
    EXPECT_LE(PhoneScript::Views, 48);
    // The followers jump: the first frame still draws from the old target (0), the next from 300.
    Main::Followers = 1000;
    g.Frames(1);
    EXPECT_EQ(PhoneScript::Views, 15);
    g.Frames(1);
    EXPECT_GE(PhoneScript::Views, 315);
    EXPECT_EQ(g.Label("ViewsLabel"), std::to_string(PhoneScript::Views));

    // An unknown difficulty keeps the target where it was.
    MainMenuSettings::DifficultLevel = 7;
    Main::Followers = 100000;
    g.Frames(3);
    EXPECT_LE(PhoneScript::Views, 599);

    // The figure outlives the stream: hidden, the phone leaves it as it was.
    const int last = PhoneScript::Views;
    g.HoldAudience(last);
    g.Frames(10);
    EXPECT_EQ(PhoneScript::Views, last);
}

TEST(AudienceTest, ThePhoneShowsTheChannelAsTyped) {
    StreamWorld g;
    Main::ChanelName = "<b>Alpha</b>";
    Main::Followers = 4000;
    g.StartStreaming();
    g.Frames(2);
    auto& name = g.Get<Engine::Text>("PhoneChannelLabel");
    EXPECT_EQ(name.DisplayText(), "<b>Alpha</b>");
    EXPECT_EQ(g.Get<Engine::Text>("LiveTitleLabel").DisplayText(), "<b>Alpha</b> live now");
    // 1,2xx to 2,3xx viewers: grouped.
    EXPECT_EQ(g.Label("ViewsLabel").find(','), 1u) << g.Label("ViewsLabel");
}

TEST(ChatTest, ALineChangesEveryFiveSecondsOfShownChat) {
    StreamWorld g;
    g.StartStreaming();
    auto& chat = g.Get<StreamChat>("Chat");
    const auto& nicks = chat.FollowerNickname;
    const auto& comments = chat.Comment;
    EXPECT_EQ(g.Label("ChatNickname"), nicks[static_cast<std::size_t>(chat.ShownNickname())]);
    // The scene's comments are keys of the table: the player reads them in their language.
    const std::string* shown = KestovaLib::Scripts::Localization::LocalizationManager::Find(
        comments[static_cast<std::size_t>(chat.ShownComment())]);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(g.Label("ChatComment"), *shown);

    auto& comment = g.Get<Engine::Text>("ChatComment");
    comment.SetText("(old line)");
    g.Seconds(4.85f);
    EXPECT_EQ(comment.text(), "(old line)");
    g.Seconds(0.2f);
    EXPECT_NE(comment.text(), "(old line)");

    // Hidden for a while, the chat's clock stops and goes on where it was.
    comment.SetText("(old line)");
    g.Seconds(2.0f);
    g.HoldAudience(0);
    g.Seconds(10.0f);
    g.Show("Phone");  // the stream phone again, as the next stream shows it
    g.Seconds(2.7f);
    EXPECT_EQ(comment.text(), "(old line)");
    g.Seconds(0.4f);
    EXPECT_NE(comment.text(), "(old line)");

    // Every draw is one of the first 19 nicknames and 16 comments.
    for (int i = 0; i < 200; ++i) {
        chat.NewComment();
        EXPECT_LT(chat.ShownNickname(), 19);
        EXPECT_LT(chat.ShownComment(), 16);
        EXPECT_GE(chat.ShownNickname(), 0);
        EXPECT_GE(chat.ShownComment(), 0);
    }
}

TEST(GameChoiceTest, StepsWrapAndOneLogoShows) {
    GameSelection::SelectedGame = 4;  // from an earlier visit: the page starts on the first game
    StreamWorld g;
    g.Get<Engine::Button>("StreamButton").Click();
    g.Seconds(0.55f);
    EXPECT_EQ(GameSelection::SelectedGame, 0);
    auto shown = [&] {
        std::vector<int> logos;
        for (int i = 0; i < 6; ++i)
            if (g.Active(("GameLogo" + std::to_string(i)).c_str())) logos.push_back(i);
        return logos;
    };
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        g.Get<Engine::Button>("NextGameButton").Click();
        g.Frames(1);
        seen.push_back(GameSelection::SelectedGame);
        EXPECT_EQ(shown(), std::vector<int>{GameSelection::SelectedGame});
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 0}));
    g.Get<Engine::Button>("PreviousGameButton").Click();
    g.Frames(1);
    EXPECT_EQ(GameSelection::SelectedGame, 5);
    EXPECT_EQ(shown(), std::vector<int>{5});
    g.Get<Engine::Button>("PreviousGameButton").Click();
    EXPECT_EQ(GameSelection::SelectedGame, 4);
}

TEST(DonationTest, AFinishedStreamCreditsAFifthOfTheAudienceAndSaves) {
    StreamWorld g;
    EXPECT_EQ(g.Label("DonationBalanceLabel"), "$00");
    EXPECT_EQ(g.Label("DonationFollowersLabel"), "Followers: 00");
    EXPECT_EQ(g.Label("DonationEarnedLabel"), "Money earned: $00");
    EXPECT_EQ(g.Label("DonationStreamsLabel"), "Streams: 0");

    g.StartStreaming();
    g.HoldAudience(400);
    g.Seconds(15.2f);
    g.Get<Engine::Button>("CloseStreamButton").Click();
    EXPECT_EQ(MyDonationsCom::Balance, 80);
    EXPECT_EQ(MyDonationsCom::MoneyEarned, 80);
    EXPECT_EQ(MyDonationsCom::Streams, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Balance"), 80);
    EXPECT_EQ(PlayerPrefs::GetInt("MoneyEarned"), 80);
    EXPECT_EQ(PlayerPrefs::GetInt("Streams"), 1);
    g.Frames(1);
    EXPECT_EQ(g.Label("DonationBalanceLabel"), "$80");
    EXPECT_EQ(g.Label("DonationFollowersLabel"), "Followers: 120");
    EXPECT_EQ(g.Label("DonationStreamsLabel"), "Streams: 1");
    // $80 cannot be withdrawn yet.
    EXPECT_FALSE(g.Get<Engine::Button>("WithdrawButton").interactable);
    const int money = Main::Money;
    g.Account().GetMoney();
    EXPECT_EQ(Main::Money, money);
    EXPECT_EQ(MyDonationsCom::Balance, 80);
}

TEST(DonationTest, AWithdrawalPaysTheBalanceLessOneFifth) {
    struct Case {
        int balance;
        bool enabled;
        int paid;
    } cases[] = {{160, true, 128}, {100, true, 80}, {99, false, 0}, {101, true, 81}};
    for (const auto& c : cases) {
        StreamWorld g;
        MyDonationsCom::Balance = c.balance;
        MyDonationsCom::MoneyEarned = 500;
        g.Frames(1);
        EXPECT_EQ(g.Get<Engine::Button>("WithdrawButton").interactable, c.enabled) << c.balance;
        const int money = Main::Money;
        g.Account().GetMoney();
        EXPECT_EQ(Main::Money - money, c.paid) << c.balance;
        EXPECT_EQ(MyDonationsCom::Balance, c.enabled ? 0 : c.balance);
        EXPECT_EQ(PlayerPrefs::HasKey("Balance"), c.enabled);
        EXPECT_EQ(MyDonationsCom::MoneyEarned, 500);
    }
}

TEST(DonationTest, TheAccountLoadsItsKeysAndCountsAStreamBeforeItsFirstFrame) {
    StreamWorld g(false);
    PhoneScript::Views = 400;
    g.Account().Stream();  // no frame yet: the donation is still 0
    EXPECT_EQ(MyDonationsCom::Balance, 0);
    EXPECT_EQ(MyDonationsCom::Streams, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Streams"), 1);
    g.Frames(1);  // the start step reads the keys back
    EXPECT_EQ(MyDonationsCom::Streams, 1);
    EXPECT_EQ(g.Label("DonationStreamsLabel"), "Streams: 1");

    // A huge balance stops at the int range.
    MyDonationsCom::Balance = INT_MAX - 10;
    g.Account().Stream();
    EXPECT_EQ(MyDonationsCom::Balance, INT_MAX);
    EXPECT_EQ(MyDonationsCom::MoneyEarned, 80);
}

// Where a label lands, as a backend would say, from its box alone.
struct BoxBounds : Engine::TextBounds {
    Engine::PixelRect BoundsOf(const Engine::DrawCmd& c, int height) override {
        return Engine::ToPixelRect(c.rect, height);
    }
};

// The first stream of a run, 10 s of it with new chat lines coming in, and its result: no frame
// allocates, nor does comparing each frame's drawing with the last to find what changed.
TEST(StreamTest, ASteadyStreamFrameAllocatesNothing) {
    StreamWorld g;
    Main::Followers = 123456;
    BoxBounds text;
    Engine::FrameDamage damage;
    std::size_t damaged = 0;
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            g.Frames(1);
            damage.Compare(g.W().Ui().LastDrawList(), 1080, 1920, text);
            for (const Engine::PixelRect& r : damage.Rects()) damage.ShownIn(r);
            damaged += damage.Changed() ? 1 : 0;
            damage.Shown();
        }
    };
    g.StartStreaming();
    frames(60);  // warm up: labels and buffers have their sizes
    std::size_t before = Engine::Testing::AllocationCount();
    frames(600);
    EXPECT_EQ(Engine::Testing::AllocationCount() - before, 0u) << "while streaming";
    EXPECT_GT(damaged, 500u) << "the audience figure moves in every frame";
    g.Seconds(4);
    frames(5);
    before = Engine::Testing::AllocationCount();
    frames(60);
    EXPECT_EQ(Engine::Testing::AllocationCount() - before, 0u) << "on the result";
}

}  // namespace

namespace {

// A whole stream as the player plays it — the game choice, going live, the result, the credit —
// the second one of the day, once every page has been shown: not one of its frames allocates,
// the taps' frames included.
TEST(StreamTest, AWholeStreamAllocatesNothingFromTheGameChoiceToTheCredit) {
    StreamWorld g;
    Main::Followers = 123456;
    std::vector<std::pair<int, std::size_t>> allocating;  // frame of the stream, allocations
    int frame = 0;
    auto stream = [&](bool count) {
        Main::Energy = 100;
        Main::Food = 100;
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i, ++frame) {
                const std::size_t before = Engine::Testing::AllocationCount();
                g.Frames(1);
                const std::size_t made = Engine::Testing::AllocationCount() - before;
                if (count && made) allocating.emplace_back(frame, made);
            }
        };
        auto tap = [&](const char* button) {
            const std::size_t before = Engine::Testing::AllocationCount();
            g.Get<Engine::Button>(button).Click();
            const std::size_t made = Engine::Testing::AllocationCount() - before;
            if (count && made) allocating.emplace_back(-frame, made);
        };
        tap("StreamButton");
        frames(40);             // the game choice opens after half a second
        tap("NextGameButton");  // and back: the same game each time
        frames(5);
        tap("PreviousGameButton");
        frames(5);
        tap("StartStreamButton");
        frames(16 * 60);  // live for 15 s, then the result
        tap("CloseStreamButton");
        frames(60);  // the credit and the menu closing
    };
    g.Frames(120);
    stream(false);
    g.Frames(60);
    stream(true);
    std::string where;
    for (auto [f, n] : allocating)
        where += (f < 0 ? " tap before frame " + std::to_string(-f) : " frame " + std::to_string(f)) + ": " +
                 std::to_string(n) + ";";
    EXPECT_TRUE(allocating.empty()) << where;
    EXPECT_GT(Main::Money, 0);
}

}  // namespace
