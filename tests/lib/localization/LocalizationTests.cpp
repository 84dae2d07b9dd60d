// The language the game starts in, what keys resolve to, and labels following a language change.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/ui/StyledText.h"
#include "engine/ui/Text.h"
#include "lib/localization/LocaleResolverForText.h"
#include "lib/localization/LocalizationManager.h"
#include "lib/localization/LocalizationTypes.h"
#include "lib/localization/LocalizedFormatText.h"
#include "lib/localization/internal/LocaleTable.h"
#include "tests/support/Allocations.h"
#include "tests/support/TempDir.h"
#include "tests/support/World.h"

using namespace KestovaLib::Scripts::Localization;
using Engine::Log;
using Engine::Testing::TempDir;
using Engine::Testing::World;

namespace {

// A game's assets with a "LocalizationManager" template offering `languages`, and a store file
// that outlives one run, so a second run is the next start of the game.
class LocalizationTest : public ::testing::Test {
protected:
    // No template is written here. A test that starts the game without calling Offer or
    // OfferTwoTables, or writing its own, therefore runs without one, which the no-template test
    // relies on.
    void SetUp() override {
        std::filesystem::create_directories(_temp.Path() + "/assets/templates");
        _prefs = _temp.Path() + "/prefs.sqlite3";
    }
    // Runs while _world is still alive, because gtest calls it before the fixture's members are
    // destroyed. It keeps the manager and its subscribers from carrying over into the next test.
    void TearDown() override { LocalizationManager::ResetStatics(); }

    // A template that takes its texts from two table files, A.csv ("hello") and B.csv ("bye");
    // returns the folder they are in.
    std::string OfferTwoTables() {
        const std::string dir = _temp.Path() + "/assets/templates/";
        // The stream is a temporary, so the file is flushed and closed at the end of the statement
        // and is complete before anything loads it. The two lines below rely on the same thing.
        std::ofstream(dir + "LocalizationManager.json")
            << R"({"objects":[{"name":"LocalizationManager","components":[{"type":"LocalizationManager",
              "_localesFiles":["A.csv","B.csv"]}]}]})";
        std::ofstream(dir + "A.csv") << "key,English,Spanish\nhello,Hello,Hola\n";
        std::ofstream(dir + "B.csv") << "key,English,Spanish\nbye,Bye,Adios\n";
        return dir;
    }

    // Keys "hello" and "bye" with a text per language: "<language>:hello".
    void Offer(const std::vector<std::string>& languages) {
        // Builds one row per key, with its texts in the same order as `languages`, since a text
        // belongs to a language by position. {"English", "Russian"} gives the row "hello" the
        // texts "English:hello" and "Russian:hello". Because the language is part of the text, a
        // resolved string shows which column it came from.
        Engine::Json locales = Engine::Json::array();
        for (const char* key : {"hello", "bye"}) {
            Engine::Json texts = Engine::Json::array();
            for (const auto& l : languages) texts.push_back(l + ":" + key);
            locales.push_back({{"Key", key}, {"LocalesByLanguages", texts}});
        }
        // A braced list whose elements are all pairs starting with a string becomes a JSON object
        // in nlohmann; other lists become arrays. Adding an element of another shape here would
        // silently turn the component into an array.
        Engine::Json component = {
            {"type", "LocalizationManager"}, {"_availableLanguages", languages}, {"_locales", locales}};
        Engine::Json doc = {{"objects", {{{"name", "LocalizationManager"}, {"components", {component}}}}}};
        // Opening the stream truncates the file, so a second call to Offer replaces the earlier
        // template. Tests use that to play an update between two starts.
        std::ofstream(_temp.Path() + "/assets/templates/LocalizationManager.json") << doc.dump();
    }
    // Starts the game (again): fresh statics, the same store.
    World& Start(const char* scene = R"({"objects":[]})") {
        // The old World has to go first. Without this line make_unique would build the new World
        // on the same store before the assignment destroyed the old one.
        _world.reset();
        LocalizationManager::ResetStatics();
        _world = std::make_unique<World>(scene, _prefs, _temp.Path() + "/assets");
        // Registering after the World is built is enough here because the default scene is empty.
        // The manager itself is not created yet, so a test can still write preferences or
        // subscribe before the first call that needs it.
        RegisterLocalizationTypes();
        return *_world;
    }
    // For scenes that contain localized labels. The template must be on disk before this call,
    // since the labels already show their texts when it returns. A reference obtained from an
    // earlier World is dangling afterwards.
    World& Restart(const char* scene) {
        // The scene is built after the types are known.
        _world.reset();
        LocalizationManager::ResetStatics();
        RegisterLocalizationTypes();
        _world = std::make_unique<World>(scene, _prefs, _temp.Path() + "/assets");
        return *_world;
    }

    TempDir _temp;
    std::string _prefs;
    // Declared after _temp and so destroyed before it: the World lets go of its store and assets
    // before the folder object holding them is destroyed.
    std::unique_ptr<World> _world;
};

struct FirstStart {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores, as gtest demands.
    const char* name;
    // In template order, which matters: the first one is the last resort when neither the saved
    // language nor English can be used.
    std::vector<std::string> languages;
    const char* saved;  // null: nothing saved yet
    const char* current;
    int index;
    // How often OnLanguageChanged is raised while the manager comes up. In these rows it is 0 when
    // the chosen language is the first offered and 1 when it is a later one.
    int events;
};

class FirstStartTest : public LocalizationTest, public ::testing::WithParamInterface<FirstStart> {};

// The order of the steps is the point: the saved choice and the subscription must both be in place
// before the first Instance() call, because that call picks the language and may already raise the
// event.
TEST_P(FirstStartTest, PicksTheSavedLanguageOrEnglishOrTheFirstOffered) {
    const FirstStart& c = GetParam();
    Offer(c.languages);
    World& w = Start();
    if (c.saved) w.Prefs().SetString("LanguagePref", c.saved);
    int events = 0;
    LocalizationManager::OnLanguageChanged.Subscribe([&] { ++events; });
    auto& manager = LocalizationManager::Instance();
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), c.current);
    // The expected text names its language, so this also catches a manager that reports one
    // language but looks up the column of another.
    EXPECT_EQ(manager.Resolve("hello"), std::string(c.current) + ":hello");
    EXPECT_EQ(events, c.events);
    // The outcome is written back even when the saved value could not be used: in the row
    // SavedNoLanguage the store goes from "Klingon" to "English".
    EXPECT_EQ(w.Prefs().GetString("LanguagePref"), c.current);
    EXPECT_EQ(w.Find("__LocalizationManager").IsPersistent(), true);
    EXPECT_EQ(&LocalizationManager::Instance(), &manager);  // one manager for the run
}

// The rows cover the order of choice: the saved language if it is offered, otherwise English if it
// is offered, otherwise the first one. SavedNotOffered saves "Russian", a language known from
// other rows but missing from this template, and ends in English just as the unknown "Klingon"
// does.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstStartTest,
    ::testing::Values(FirstStart{"EnglishFirst", {"English", "Russian"}, nullptr, "English", 0, 0},
                      FirstStart{"EnglishSecond", {"Russian", "English"}, nullptr, "English", 1, 1},
                      FirstStart{"NoEnglish", {"Russian"}, nullptr, "Russian", 0, 0},
                      FirstStart{"SavedSpanish", {"English", "Spanish"}, "Spanish", "Spanish", 1, 1},
                      FirstStart{"SavedNoLanguage", {"Spanish", "English"}, "Klingon", "English", 1, 1},
                      FirstStart{
                          "SavedNoLanguageNoEnglish", {"Spanish", "Russian"}, "Klingon", "Spanish", 0, 0},
                      FirstStart{"SavedNotOffered", {"English", "Spanish"}, "Russian", "English", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalizationTest, TheOnlyLanguageIsSavedAndKeptAtTheNextStart) {
    Offer({"Russian"});
    {
        // The reference is kept inside this block because the next Start destroys the World it
        // points to.
        World& w = Start();
        LocalizationManager::Initialize();
        EXPECT_EQ(w.Prefs().GetString("LanguagePref"), "Russian");
    }
    Offer({"English", "Russian"});  // an update that adds English keeps the player's choice
    // Same store, new template. Without the saved "Russian" this start would pick English, as the
    // row EnglishFirst shows for the same two languages.
    Start();
    LocalizationManager::Initialize();
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), "Russian");
}

TEST_F(LocalizationTest, SettingTheSameLanguageRebuildsAndSavesButRaisesNothing) {
    Offer({"English", "Spanish"});
    World& w = Start();
    auto& manager = LocalizationManager::Instance();
    int events = 0;
    LocalizationManager::OnLanguageChanged.Subscribe([&] { ++events; });

    // A new row is stored but not yet looked up: until SetCurrentLanguage rebuilds the table, the
    // key list lacks it and Resolve logs an error and returns an empty string.
    manager.AddLocale("new", "New!");
    EXPECT_EQ(LocalizationManager::GetAllKeys(), (std::vector<std::string>{"hello", "bye"}));
    {
        Log::Capture log;
        EXPECT_EQ(manager.Resolve("new"), "");
        EXPECT_EQ(log.Errors(), std::vector<std::string>{"no such key in localization: new"});
    }
    // Changes the store behind the manager's back. Only if setting the unchanged language really
    // writes again can the value read below be "English".
    w.Prefs().SetString("LanguagePref", "changed elsewhere");
    LocalizationManager::SetCurrentLanguage("English");
    EXPECT_EQ(events, 0);
    EXPECT_EQ(w.Prefs().GetString("LanguagePref"), "English");
    EXPECT_EQ(manager.Resolve("new"), "New!");
    EXPECT_EQ(LocalizationManager::GetAllKeys(), (std::vector<std::string>{"hello", "bye", "new"}));

    LocalizationManager::SetCurrentLanguage("Spanish");
    EXPECT_EQ(events, 1);
    EXPECT_EQ(manager.Resolve("new"), "New!");          // the same text in every language until translated
    LocalizationManager::SetCurrentLanguage("Elvish");  // not offered: the first one, no message
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), "English");
    // The fallback counts as a real change: the language was Spanish and "Elvish" ended in
    // English, so the second event is raised. Had English been current, the count would have
    // stayed at 1.
    EXPECT_EQ(events, 2);
}

// The enumerator's registered name serves as the key: "hello" is among the keys Offer writes,
// "farewell" is not.
enum class Greeting { hello, farewell };

TEST_F(LocalizationTest, ResolveByEnumerationAndByFormat) {
    Offer({"English"});
    Start();
    // Gives the values the names that Resolve looks up, so it has to come before the first Resolve
    // with a Greeting.
    Engine::TypeRegistry::RegisterEnum<Greeting>(
        "Greeting", {{"hello", Greeting::hello}, {"farewell", Greeting::farewell}});
    auto& manager = LocalizationManager::Instance();
    EXPECT_EQ(manager.Resolve(Greeting::hello), "English:hello");
    {
        Log::Capture log;
        // A missing key is handled differently here than for a string key: the enumeration
        // overload throws and logs nothing, while the string overload logs an error and returns
        // "".
        EXPECT_THROW(manager.Resolve(Greeting::farewell), std::out_of_range);
        EXPECT_TRUE(log.Lines().empty());
    }

    // All cases get the arguments "Ann", 30 and 1.5. A width pads on the left when positive and on
    // the right when negative, so {0,5} gives "  Ann" and {0,-5} gives "Ann  ". Doubled braces
    // stand for one: in "{{{0}}}" the outer pairs become "{" and "}" around "Ann". A malformed
    // text or an index past the last argument returns the text unchanged with one error.
    struct Case {
        const char* text;
        std::string expected;
        bool error;
    } cases[] = {
        {"{0} has {1} coins", "Ann has 30 coins", false},
        {"{1}{0}{1}", "30Ann30", false},
        {"[{0,5}] [{0,-5}]", "[  Ann] [Ann  ]", false},
        {"{{{0}}} at {2}", "{Ann} at 1.5", false},
        {"no placeholders", "no placeholders", false},
        {"{3} beyond", "{3} beyond", true},
        {"{x} named", "{x} named", true},
        {"{0", "{0", true},
        {"lone } brace", "lone } brace", true},
    };
    // The key contains the text itself, which keeps the keys distinct. All rows are added first,
    // so the single SetCurrentLanguage below makes them all resolvable.
    for (const auto& c : cases) manager.AddLocale(std::string("fmt") + c.text, c.text);
    LocalizationManager::SetCurrentLanguage("English");
    for (const auto& c : cases) {
        // A fresh capture for each case, so that an error of one case is not counted for the next.
        Log::Capture log;
        EXPECT_EQ(manager.ResolveFormat(std::string("fmt") + c.text, {"Ann", 30, 1.5}), c.expected) << c.text;
        EXPECT_EQ(log.Errors().size(), c.error ? 1u : 0u) << c.text;
    }
    Log::Capture log;
    // Without a text there is nothing to format: the result is empty and the one error is about
    // the key, not about the format.
    EXPECT_EQ(manager.ResolveFormat("missing", {1}), "");
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"no such key in localization: missing"});
}

TEST_F(LocalizationTest, WithoutItsTemplateTheGameStillRunsInEnglish) {
    World& w = Start();
    // Starts capturing before the first Instance() call, because that call is what looks for the
    // template and logs that it is absent.
    Log::Capture log;
    auto& manager = LocalizationManager::Instance();
    EXPECT_EQ(manager.GetLanguages(), std::vector<std::string>{"English"});
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), "English");
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"No template named 'LocalizationManager'"});
    EXPECT_TRUE(w.Find("__LocalizationManager").IsPersistent());
}

// Each object covers one arrangement around a resolver: a plain text, a styled text, both, no text
// at all, and a key that does not exist. "Both" lists the StyledText first, and "Missing" begins
// with "old" so the test can see it being cleared.
constexpr const char* kLabels = R"({"objects":[
  {"name":"Plain","components":[{"type":"Text"},{"type":"LocaleResolverForText","Key":"hello"}]},
  {"name":"Styled","components":[{"type":"StyledText"},{"type":"LocaleResolverForText","Key":"hello"}]},
  {"name":"Both","components":[{"type":"StyledText"},{"type":"Text"},{"type":"LocaleResolverForText","Key":"bye"}]},
  {"name":"Neither","components":[{"type":"LocaleResolverForText","Key":"bye"}]},
  {"name":"Missing","components":[{"type":"Text","text":"old"},{"type":"LocaleResolverForText","Key":"nope"}]}
]})";

TEST_F(LocalizationTest, LabelsShowTheirKeyAndFollowEveryChangeWhileTheyLive) {
    Offer({"English", "Spanish"});
    // Must exist before Restart, since the labels resolve their keys while the scene is being
    // built and the error for "nope" is logged then.
    Log::Capture log;
    World& w = Restart(kLabels);
    auto plainText = [&](const char* name) {
        for (auto& c : w.Find(name).Components())
            if (auto* t = dynamic_cast<Engine::Text*>(c.get()); t && !dynamic_cast<Engine::StyledText*>(t))
                return t->text();
        return std::string("<none>");
    };
    auto styledText = [&](const char* name) { return w.Get<Engine::StyledText>(name).text(); };

    EXPECT_EQ(plainText("Plain"), "English:hello");
    EXPECT_EQ(styledText("Styled"), "English:hello");
    EXPECT_EQ(plainText("Both"), "English:bye");
    EXPECT_EQ(styledText("Both"), "English:bye");
    EXPECT_EQ(w.Get<LocaleResolverForText>("Neither").LocalizedString(), "English:bye");
    // A failed lookup still writes to the label: "old" is replaced by the empty string.
    EXPECT_EQ(plainText("Missing"), "");
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"no such key in localization: nope"});

    auto& plain = w.Find("Plain");
    // Destroyed before the change so that a resolver still listening after its object is gone
    // would be exercised by the next SetCurrentLanguage.
    Engine::DestroyImmediate(&w.Find("Styled"));
    // Drops the error logged during loading, so the final check counts only what the language
    // change causes.
    log.Clear();
    LocalizationManager::SetCurrentLanguage("Spanish");
    EXPECT_EQ(plainText("Plain"), "Spanish:hello");
    EXPECT_EQ(plainText("Both"), "Spanish:bye");
    EXPECT_EQ(styledText("Both"), "Spanish:bye");
    EXPECT_EQ(w.Get<LocaleResolverForText>("Neither").LocalizedString(), "Spanish:bye");
    // One error line per resolution of the missing key; the destroyed label was not resolved.
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"no such key in localization: nope"});
    (void)plain;
}

// A label with format arguments follows the language by itself: the code sets the arguments once,
// and every language change shows them in the new language's text.
TEST_F(LocalizationTest, AFormattedLabelKeepsItsArgumentsThroughEveryLanguageChange) {
    // Written out here because the texts from Offer have no placeholders. The key "score" uses two
    // arguments and "title" one, which the change of key below depends on.
    Engine::Json doc = {{"objects",
                         {{{"name", "LocalizationManager"},
                           {"components",
                            {{{"type", "LocalizationManager"},
                              {"_availableLanguages", {"English", "Spanish"}},
                              {"_locales",
                               {{{"Key", "score"},
                                 {"LocalesByLanguages", {"{0} points on day {1}", "{0} puntos el día {1}"}}},
                                {{"Key", "title"}, {"LocalesByLanguages", {"Day {0}", "Día {0}"}}}}}}}}}}}};
    std::ofstream(_temp.Path() + "/assets/templates/LocalizationManager.json") << doc.dump();
    World& w = Restart(R"({"objects":[
      {"name":"Score","components":[{"type":"Text"},{"type":"LocalizedFormatText","Key":"score","Arguments":["0","1"]}]},
      {"name":"Gone","components":[{"type":"Text"},{"type":"LocalizedFormatText","Key":"title","Arguments":["9"]}]}]})");
    auto text = [&](const char* name) { return w.Get<Engine::Text>(name).text(); };
    auto& score = w.Get<LocalizedFormatText>("Score");
    EXPECT_EQ(text("Score"), "0 points on day 1");
    // The text changes within the call; no frame is run before the next check. These values
    // replace the "0" and "1" given in the scene.
    score.SetArguments({1250, 3});
    EXPECT_EQ(text("Score"), "1250 points on day 3");

    // This label would also be due for a new text on the change below, so its destruction has to
    // end its subscription.
    Engine::DestroyImmediate(&w.Find("Gone"));
    LocalizationManager::SetCurrentLanguage("Spanish");
    EXPECT_EQ(text("Score"), "1250 puntos el día 3");
    // A new key keeps the arguments already set. The text "Día {0}" takes 1250 and leaves the
    // second argument, 3, out without harm.
    score.SetKey("title");
    EXPECT_EQ(text("Score"), "Día 1250");

    // The same arguments every frame cost nothing.
    const std::size_t before = Engine::Testing::AllocationCount();
    // Equal arguments must be recognised without building a new string. Any allocation made for
    // the braced list in the call would be counted too.
    for (int i = 0; i < 10; ++i) score.SetArguments({1250, 3});
    EXPECT_EQ(Engine::Testing::AllocationCount(), before);
}

struct BadTable {
    const char* name;
    const char* csv;
    // The whole message, compared exactly: file, line number and reason. Rewording a parser error
    // means changing it here as well.
    const char* error;
};

class LocaleTableTest : public ::testing::TestWithParam<BadTable> {};

TEST(LocaleTableParse, ReadsQuotedTextsBomAndWindowsLineEnds) {
    // The byte order mark must not become part of the first header cell. The second row shows
    // doubled quotes turning into one and a line break kept inside quotes; the blank line adds no
    // row, and "empty,," yields two empty texts. A hex escape takes every hex digit that follows,
    // so \xBF ends here only because "k" is not one.
    const std::string csv =
        "\xEF\xBB\xBFkey,English,Spanish\r\n"
        "greeting,\"Hello, \"\"streamer\"\"\",\"Hola\nde nuevo\"\r\n"
        "\r\n"
        "empty,,\r\n";
    const LocaleTable t = LocaleTable::Parse(csv, "locales.csv");
    EXPECT_EQ(t.languages, (std::vector<std::string>{"English", "Spanish"}));
    // An ASSERT, because the lines below index into the rows and must not run if there are fewer.
    ASSERT_EQ(t.locales.size(), 2u);
    EXPECT_EQ(t.locales[0].Key, "greeting");
    EXPECT_EQ(t.locales[0].LocalesByLanguages,
              (std::vector<std::string>{"Hello, \"streamer\"", "Hola\nde nuevo"}));
    EXPECT_EQ(t.locales[1].LocalesByLanguages, (std::vector<std::string>{"", ""}));
}

TEST_P(LocaleTableTest, RefusesWithFileAndLine) {
    try {
        LocaleTable::Parse(GetParam().csv, "locales.csv");
        // FAIL returns from the test instead of throwing, so the handler below does not swallow
        // it.
        FAIL() << "accepted";
    } catch (const Engine::DataError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, LocaleTableTest,
    ::testing::Values(
        BadTable{"Empty", "", "locales.csv:1: the table is empty: expected a header \"key,<languages>\""},
        BadTable{"NoLanguages", "key\nhello\n", "locales.csv:1: the header names no language after \"key\""},
        BadTable{"NotALanguage", "key,English,Elvish\n",
                 "locales.csv:1: 'Elvish' is no system-language name"},
        BadTable{"LowerCase", "key,english\n", "locales.csv:1: 'english' is no system-language name"},
        BadTable{"FewerTexts", "key,English,Spanish\na,1,2\nb,only one\n",
                 "locales.csv:3: 'b' has 1 text for 2 languages"},
        BadTable{"MoreTexts", "key,English\na,1,2\n", "locales.csv:2: 'a' has 2 texts for 1 languages"},
        BadTable{"Duplicate", "key,English\na,1\n\"multi\nline\",x\na,2\n",
                 "locales.csv:5: the key 'a' is already on line 2"},
        BadTable{"NoKey", "key,English\n,text\n", "locales.csv:2: a row without a key"},
        BadTable{"Unclosed", "key,English\na,\"never closed\n",
                 "locales.csv:2: a quoted text is never closed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalizationTest, TablesOfSeveralFilesJoinWithOneHeaderAndUniqueKeys) {
    const std::string dir = OfferTwoTables();
    Start();
    LocalizationManager::Initialize();
    EXPECT_EQ(LocalizationManager::GetAllKeys(), (std::vector<std::string>{"hello", "bye"}));

    // A.csv stays as it was and only B.csv is rewritten. The first case repeats a key of A.csv;
    // the second has the same two languages but in another order, which is refused too.
    struct Case {
        const char* b;
        const char* error;
    } cases[] = {
        {"key,English,Spanish\nhello,Hi,Hola\n", "B.csv: the key 'hello' is already in A.csv"},
        {"key,Spanish,English\nbye,Adios,Bye\n", "B.csv:1: the languages differ from those of A.csv"}};
    for (const auto& c : cases) {
        std::ofstream(dir + "B.csv") << c.b;
        try {
            Start();
            // Loading the template reads its tables, so the error surfaces from this call and can
            // be caught here.
            Engine::Resources::Load("LocalizationManager");
            ADD_FAILURE() << c.b;
        } catch (const Engine::DataError& e) {
            // Looks for the reason inside the message rather than comparing all of it, so text
            // around it, such as a path before the file name, does not matter.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

// The page reads the table files ahead, one a step: the template's load then takes what was read,
// and a file changed since is read as it is now.
TEST_F(LocalizationTest, TablesReadAheadAreTheTablesTheTemplateLoads) {
    const std::string dir = OfferTwoTables();
    // The position in the list of tables, kept by the caller and advanced by ReadAhead. It starts
    // at 0, and the loop runs until ReadAhead returns false.
    std::size_t next = 0;
    int steps = 0;
    while (LocalizationManager::ReadAhead(dir + "LocalizationManager.json", next)) ++steps;
    EXPECT_EQ(steps, 2);
    // Changed after it was read ahead. The new content is exactly as long as the old ("Bye" and
    // "Adios" have eight letters, as do "Ciao" and "Chao"), so comparing file sizes would not
    // reveal the change.
    std::ofstream(dir + "B.csv") << "key,English,Spanish\nbye,Ciao,Chao\n";
    Start();
    LocalizationManager::Initialize();
    EXPECT_EQ(LocalizationManager::GetAllKeys(), (std::vector<std::string>{"hello", "bye"}));
    EXPECT_EQ(LocalizationManager::Instance().Resolve("bye"), "Ciao");
    // A file that is not there: nothing more is read ahead, and the load says what is missing.
    std::ofstream(dir + "LocalizationManager.json")
        << R"({"objects":[{"name":"LocalizationManager","components":[{"type":"LocalizationManager",
              "_localesFiles":["Gone.csv"]}]}]})";
    // Back to the first table, since the template now lists a different set of files.
    next = 0;
    EXPECT_FALSE(LocalizationManager::ReadAhead(dir + "LocalizationManager.json", next));
}

// Runs against the real assets folder instead of a temporary one. It does not use the fixture, so
// it registers the types and resets the statics itself. ":memory:" is SQLite's name for a database
// that is not kept on disk, so no saved language from elsewhere can play a part.
TEST(ShippedTable, TheGamesTemplateLoadsWithEveryTextInThreeLanguages) {
    Engine::Testing::World w(R"({"objects":[]})", ":memory:", SC_ASSETS_DIR);
    RegisterLocalizationTypes();
    auto& manager = LocalizationManager::Instance();
    EXPECT_EQ(manager.GetLanguages(), (std::vector<std::string>{"English", "Spanish", "Russian"}));
    // Every text of every row is checked, and a failure prints the key, so one run lists all the
    // gaps in the table.
    for (const auto& row : manager.Locales())
        for (const auto& text : row.LocalesByLanguages) EXPECT_FALSE(text.empty()) << row.Key;
    // Reached even when a check above fails, because EXPECT does not return from the test.
    LocalizationManager::ResetStatics();
}

}  // namespace
