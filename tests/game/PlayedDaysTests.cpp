// What a fortnight of play showed, scene by scene on the game's own assets: the clock's hours
// and its night, the rich list's place for the player, the phone's messages, the outfit on
// stream, the costs that read as costs, the notes under the channel name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Input.h"
#include "engine/PrefStore.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/BusinessSettings.h"
#include "game/Clock.h"
#include "game/DayPlanner.h"
#include "game/Main.h"
#include "game/MainMenuSettings.h"
#include "game/MyDonationsCom.h"
#include "game/SkinChanger.h"
#include "lib/localization/LocalizationManager.h"
#include "lib/ui/DeviceOrientationManager.h"
#include "tests/game/GameWorld.h"
#include "tests/support/TextFit.h"

namespace {
using KestovaLib::Scripts::Localization::LocalizationManager;

constexpr std::int32_t kCap = std::numeric_limits<std::int32_t>::max();

// The main game scene of the game's own assets, entered from the menu as a new game would.
void EnterGame(GameWorld& g, const char* language = "English") {
    g.Frames(1);
    LocalizationManager::SetCurrentLanguage(language);
    MainMenuSettings::ProfileName = "Zoë Streams";
    g.W().Rt().LoadSceneNow(1);
    g.Frames(2);
}

// The hour ends exactly when its 60 game minutes are over, at any steady frame rate.
TEST(PlayedDays, TheHourRollsOverOnTheFrameItEnds) {
    for (const int fps : {30, 60, 120, 144}) {
        SCOPED_TRACE(fps);
        GameWorld g(":memory:", 0, SC_ASSETS_DIR);
        EnterGame(g);
        auto& clock = g.Get<Clock>("Game");
        clock.TimeUpdate();
        const float dt = 1.0f / static_cast<float>(fps);
        g.Frames(60 * fps - 1, dt);
        EXPECT_EQ(clock.CurrentHours(), 8) << "the hour ended early";
        g.Frames(1, dt);
        EXPECT_EQ(clock.CurrentHours(), 9) << "the hour ended a frame late";
        EXPECT_EQ(g.Label("ClockLabel"), "09:00");
    }
}

// Past midnight the count goes on, the face shows the time of day, and a hint says to sleep;
// the day change takes it away.
TEST(PlayedDays, PastMidnightTheClockShowsTheTimeOfDayAndSaysToSleep) {
    GameWorld g(":memory:", 0, SC_ASSETS_DIR);
    EnterGame(g);
    auto& clock = g.Get<Clock>("Game");
    g.Seconds(15 * 60 + 58, 0.25f);
    EXPECT_EQ(g.Label("ClockLabel"), "23:58");
    EXPECT_FALSE(g.Active("MidnightHint"));
    g.Seconds(2 + 24 * 60 + 2, 0.25f);  // a whole day more, left running
    EXPECT_EQ(clock.CurrentHours(), 48);
    EXPECT_EQ(g.Label("ClockLabel"), "00:02");
    EXPECT_TRUE(g.Active("MidnightHint"));
    EXPECT_EQ(g.Label("MidnightHintText"), "Past midnight — time to sleep");
    clock.TimeUpdate();
    g.Frames(1);
    EXPECT_FALSE(g.Active("MidnightHint"));
}

// The player's row says where they stand among the rows and whom they pass next.
TEST(PlayedDays, TheRichListGivesThePlayersPlaceAndTheNextNameToPass) {
    struct Case {
        std::int32_t money;
        const char* rank;
        const char* next;
    };
    GameWorld g(":memory:", 0, SC_ASSETS_DIR);
    EnterGame(g);
    g.W().Find("RichListPage").SetActive(true);
    for (const Case c : {Case{1000, "You · #7", "Next to pass: CrumbleFox, $39.9M to go"},
                         Case{40'000'001, "You · #6", "Next to pass: GlimmerJax, $659.9M to go"},
                         Case{kCap, "You · #5", "Next to pass: Teodor Halvik, $117.8B to go"}}) {
        Main::Money = c.money;
        g.Frames(1);
        EXPECT_EQ(g.Label("RichListYou"), c.rank) << c.money;
        EXPECT_EQ(g.Label("RichListNext"), c.next) << c.money;
    }
}

// Messages come from people who have something to write about: a viewer after a stream, a
// customer once the shop is open; those shown stand from the top without gaps.
TEST(PlayedDays, ThePhonesMessagesFollowWhatThePlayerHas) {
    struct Case {
        std::int32_t streams, cup;
        bool viewer, customer;
    };
    GameWorld g(":memory:", 0, SC_ASSETS_DIR);
    EnterGame(g);
    g.W().Find("PhoneWindow").SetActive(true);
    g.W().Find("PhoneMenu1").SetActive(true);
    for (const Case c : {Case{0, 0, false, false}, Case{3, 0, true, false}, Case{0, 1, false, true},
                         Case{3, 1, true, true}}) {
        MyDonationsCom::Streams = c.streams;
        BusinessSettings::CupOwned = c.cup;
        g.Frames(1);
        EXPECT_EQ(g.Active("PhoneMessage0"), c.viewer) << c.streams << " streams";
        EXPECT_EQ(g.Active("PhoneMessage1"), c.customer) << "cup shop " << c.cup;
        const int above = (c.viewer ? 1 : 0) + (c.customer ? 1 : 0);
        EXPECT_EQ(Engine::RectTransform::Of(g.W().Find("PhoneMessage2"))->anchoredPosition.y,
                  -150 - 240 * above);
    }
}

// The outfit worn shows on the stream's phone too, and the room keeps its furniture: the desk is
// drawn over the streamer, and the laptop stands on it, whatever the outfit.
TEST(PlayedDays, TheOutfitShowsOnStreamAndTheRoomKeepsItsFurniture) {
    GameWorld g(":memory:", 0, SC_ASSETS_DIR);
    EnterGame(g);
    for (const std::int32_t skin : {0, 1, 2}) {
        SkinChanger::CurrentSkin = skin;
        g.Frames(1);
        for (int k = 0; k < 3; ++k) {
            const std::string stream = "StreamSkin" + std::to_string(k), room = "Skin" + std::to_string(k);
            EXPECT_EQ(g.Active(stream.c_str()), k == skin) << "outfit " << skin;
            EXPECT_EQ(g.Active(room.c_str()), k == skin) << "outfit " << skin;
        }
        EXPECT_TRUE(g.Active("Laptop"));
        EXPECT_TRUE(g.Active("Monitor"));
    }
    const auto& room = g.W().Find("Room").Children();
    auto at = [&](std::string_view name) {
        for (std::size_t i = 0; i < room.size(); ++i)
            if (room[i]->Name() == name) return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(at("Streamer"), at("Desk")) << "the streamer floats over the desk";
    EXPECT_LT(at("Desk"), at("Laptop"));
}

// A job's terms: what it costs in the cost colour, what it pays in green.
TEST(PlayedDays, AJobsCostsReadAsCosts) {
    for (const char* language : {"English", "Spanish", "Russian"}) {
        GameWorld g(":memory:", 0, SC_ASSETS_DIR);
        EnterGame(g, language);
        g.W().Find("JobsPage").SetActive(true);
        g.Frames(1);
        int checked = 0;
        for (const Engine::DrawCmd& cmd : g.W().Ui().BuildDrawList().Commands()) {
            if (cmd.kind != Engine::DrawKind::Text || cmd.runCount < 2) continue;
            std::string joined;
            for (std::uint32_t i = 0; i < cmd.runCount; ++i) joined += cmd.runs[i].text;
            if (joined.find("+$") == std::string::npos) continue;
            ++checked;
            const Engine::TextRun& cost = cmd.runs[0];
            const Engine::TextRun& pay = cmd.runs[cmd.runCount - 1];
            EXPECT_NE(cost.text.find("−"), std::string_view::npos) << joined;
            const Engine::Color costColour = cost.useBase ? cmd.color : cost.color;
            const Engine::Color payColour = pay.useBase ? cmd.color : pay.color;
            EXPECT_FALSE(costColour == payColour) << language << ": " << joined;
        }
        EXPECT_EQ(checked, 3) << language;
    }
}

// The Collect control looks spent while nothing waits, and bright when takings do.
TEST(PlayedDays, CollectLooksSpentWhileNothingWaits) {
    GameWorld g(":memory:", 0, SC_ASSETS_DIR);
    EnterGame(g);
    g.W().Find("BusinessPage").SetActive(true);
    auto& look = g.Get<Engine::CanvasGroup>("CollectBusinessButton");
    // Dimmed, though its caption still reads (the contrast tests hold it to that).
    const float dimmed = g.Get<BusinessSettings>("Business").CollectDimmed;
    ASSERT_LT(dimmed, 1.0f);
    for (const auto& [balance, alpha] : {std::pair{0, dimmed}, std::pair{700, 1.0f}, std::pair{0, dimmed}}) {
        BusinessSettings::BusinessBalance = balance;
        g.Frames(1);
        EXPECT_FLOAT_EQ(look.alpha, alpha) << "$" << balance << " waiting";
    }
}

// Under the channel name field: why the start waits while there is no name, and that the name is
// full once it reaches its length.
TEST(PlayedDays, TheNameFieldSaysWhyTheStartWaitsAndWhenTheNameIsFull) {
    struct Case {
        const char* typed;
        bool note;
        const char* text;
    };
    GameWorld g(":memory:", 0, SC_ASSETS_DIR);
    g.Frames(1);
    LocalizationManager::SetCurrentLanguage("English");
    g.W().Find("StartNewGameMenu").SetActive(true);
    auto& field = g.Get<Engine::InputField>("ChannelNameInput");
    for (const Case c : {Case{"", true, "Type a name for your channel to start"}, Case{"Alpha", false, ""},
                         Case{"   ", true, "Type a name for your channel to start"},
                         Case{"ABCDEFGHIJKLMNOPQRSTUVWX", true, "24 characters: the name is full"},
                         Case{"🎮🎮🎮🎮🎮🎮🎮🎮🎮🎮🎮🎮🎮🎮🎮🎮🎮🎮🎮🎮🎮🎮🎮🎮", true, "24 characters: the name is full"}}) {
        field.SetText(c.typed);
        g.Frames(1);
        EXPECT_EQ(g.Active("ChannelNameNote"), c.note) << "'" << c.typed << "'";
        if (c.note) {
            EXPECT_EQ(g.Label("ChannelNameNote"), c.text) << "'" << c.typed << "'";
        }
    }
}

}  // namespace

namespace {
using Engine::DeviceOrientation;
using KestovaLib::Ui::DeviceOrientationManager;

// A full name of the widest characters, being typed into the channel name field upright and
// sideways in each language: the field shows the stretch that ends at the caret, inside its box,
// in the desktop's real fonts; once the edit ends the whole name fits with a "…".
TEST(PlayedDays, AFullNameOfWideCharactersStaysInsideTheFieldWithTheCaretInView) {
    struct Screen {
        DeviceOrientation way;
        int w, h;
    };
    const std::string emoji = [] {
        std::string s;
        for (int i = 0; i < 24; ++i) s += "🎮";
        return s;
    }();
    const std::string wide(24, 'W');
    for (const Screen screen : {Screen{DeviceOrientation::Portrait, 1080, 1920},
                                Screen{DeviceOrientation::LandscapeLeft, 1920, 1080}}) {
        DeviceOrientationManager::ResetStatics();
        GameWorld g(":memory:", 0, SC_ASSETS_DIR);
        g.W().Platform().SetDeviceOrientation(screen.way);
        g.W().Platform().SetScreenSize(screen.w, screen.h);
        g.Frames(1);
        g.Seconds(1);
        g.W().Find("StartNewGameMenu").SetActive(true);
        auto& field = g.Get<Engine::InputField>("ChannelNameInput");
        for (const char* language : {"English", "Spanish", "Russian"}) {
            LocalizationManager::SetCurrentLanguage(language);
            for (const std::string& name : {emoji, wide}) {
                SCOPED_TRACE(std::string(language) + (screen.w > screen.h ? " sideways: " : " upright: ") +
                             name);
                field.SetText("");
                field.ActivateInputField();
                field.Insert(name);
                g.Frames(1);
                auto label = [&]() -> Engine::DrawCmd {
                    for (const Engine::DrawCmd& c : g.W().Ui().BuildDrawList().Commands())
                        if (c.kind == Engine::DrawKind::Text && c.runCount == 1 && c.runs[0].text == name)
                            return c;
                    ADD_FAILURE() << "the field does not show the name";
                    return {};
                };
                Engine::DrawCmd typed = label();
                ASSERT_GE(typed.caret, 0);
                const int boxW = static_cast<int>(std::lround(typed.rect.w));
                for (const bool blink : {true, false}) {
                    typed.caretShown = blink;
                    const Engine::LaidText laid = Engine::Testing::LayInDesktopFonts(typed);
                    EXPECT_LE(laid.width, boxW);
                    ASSERT_FALSE(laid.glyphs.empty());
                    const Engine::GlyphRun& last = laid.glyphs.back();
                    EXPECT_GT(last.x + last.width, boxW * 3 / 4) << "the name's end is scrolled into view";
                    EXPECT_LE(last.x + last.width, boxW);
                    if (blink) {
                        EXPECT_GE(laid.caretX, last.x + last.width);
                        EXPECT_LE(laid.caretX + laid.caretW, boxW);
                    } else {
                        EXPECT_LT(laid.caretX, 0) << "the blink's off half draws no caret";
                    }
                }
                field.DeactivateInputField();
                g.Frames(1);
                const Engine::DrawCmd shown = label();
                EXPECT_LT(shown.caret, 0);
                const Engine::LaidText fitted = Engine::Testing::LayInDesktopFonts(shown);
                EXPECT_LE(fitted.width, boxW);
                EXPECT_EQ(fitted.glyphs.back().text, Engine::TextLayout::Ellipsis);
            }
        }
    }
}

// The moment after a turn, before the turned layouts are taken: the screen shows the layouts in
// force whole, fitted and centred, each rect where the old screen had it at the new scale; once
// the turn has lasted, the turned layouts fill the screen.
TEST(PlayedDays, AfterATurnTheOldLayoutShowsWholeUntilTheNewOneIsTaken) {
    struct Turn {
        DeviceOrientation from, to;
        int w, h;  // the screen before the turn; after it, the other way
    };
    for (const Turn turn :
         {Turn{DeviceOrientation::Portrait, DeviceOrientation::LandscapeLeft, 1080, 1920},
          Turn{DeviceOrientation::LandscapeLeft, DeviceOrientation::Portrait, 1920, 1080}}) {
        DeviceOrientationManager::ResetStatics();
        GameWorld g(":memory:", 0, SC_ASSETS_DIR);
        g.W().Platform().SetDeviceOrientation(turn.from);
        g.W().Platform().SetScreenSize(turn.w, turn.h);
        g.Frames(1);
        g.Seconds(1);
        MainMenuSettings::ProfileName = "Zoë Streams";
        g.W().Rt().LoadSceneNow(1);
        g.Frames(2);
        g.W().Find("StreamMenu").SetActive(true);
        g.W().Find("GameSelectionMenu").SetActive(true);
        g.Frames(1);
        const char* names[] = {"HUD",      "MoneyChip", "Dock", "ChooseGameHeading", "StartStreamButton",
                               "GameLogos"};
        auto rectOf = [&](const char* n) { return Engine::RectTransform::Of(g.W().Find(n))->ScreenRect(); };
        std::vector<Engine::Rect> before;
        for (const char* n : names) before.push_back(rectOf(n));

        g.W().Platform().SetDeviceOrientation(turn.to);
        g.W().Platform().SetScreenSize(turn.h, turn.w);
        g.Seconds(0.3f);
        const float s = std::min(static_cast<float>(turn.h) / turn.w, static_cast<float>(turn.w) / turn.h);
        const float ox = (turn.h - turn.w * s) / 2, oy = (turn.w - turn.h * s) / 2;
        for (std::size_t i = 0; i < std::size(names); ++i) {
            const Engine::Rect r = rectOf(names[i]), b = before[i];
            SCOPED_TRACE(names[i]);
            EXPECT_NEAR(r.x, b.x * s + ox, 1.5f);
            EXPECT_NEAR(r.y, b.y * s + oy, 1.5f);
            EXPECT_NEAR(r.w, b.w * s, 1.5f);
            EXPECT_NEAR(r.h, b.h * s, 1.5f);
        }
        g.Seconds(1);
        const Engine::Rect canvas = Engine::RectTransform::Of(g.W().Find("Canvas"))->ScreenRect();
        EXPECT_EQ(canvas, (Engine::Rect{0, 0, static_cast<float>(turn.h), static_cast<float>(turn.w)}));
    }
    DeviceOrientationManager::ResetStatics();
}

}  // namespace
