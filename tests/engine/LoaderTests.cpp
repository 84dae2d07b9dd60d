// Scene and template files: what they build, and one clear error for every kind of bad data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "tests/support/Recorder.h"
#include "tests/support/World.h"

#include "tests/support/TempDir.h"
using namespace Engine;
using Engine::Testing::Recorder;
using Engine::Testing::World;
namespace fs = std::filesystem;

namespace {

TEST(LoaderTest, FieldsReferencesAndCallsLoadAsWritten) {
    Recorder::Reset();
    World w(R"({"objects":[
      // comments are allowed: scene files are written by hand
      {"name":"Shop","transform":{"position":[1,2,3]},"components":[{"type":"Recorder",
        "Count":7, "Speed":1.5, "Label":"Caf\u00e9", "Steps":[3,1,2], "Peer":"/Shop/Till",
        "Target":"Till", "Tint":"#FF800080", "Spot":[0.5,-1], "Facing":"LandscapeLeft",
        "Calls":[{"target":"Till","op":"Ping"},{"target":"Till","op":"Take","arg":4}]}],
       "children":[{"name":"Till","active":false,"components":[{"type":"Recorder"}]}]}
    ]})");
    auto& r = w.Get<Recorder>("Shop");
    auto& till = w.Get<Recorder>("Till");
    EXPECT_EQ(r.Count, 7);
    EXPECT_FLOAT_EQ(r.Speed, 1.5f);
    EXPECT_EQ(r.Label, "Caf\xC3\xA9");
    EXPECT_EQ(r.Steps, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(r.Peer, &till);
    EXPECT_EQ(r.Target, &w.Find("Till"));
    EXPECT_NEAR(r.Tint.g, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(r.Tint.a, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(r.Spot.y, -1.0f);
    EXPECT_EQ(r.Facing, DeviceOrientation::LandscapeLeft);
    EXPECT_FLOAT_EQ(w.Find("Shop").GetTransform().localPosition.z, 3.0f);
    EXPECT_FALSE(w.Find("Till").ActiveSelf());
    // A click list runs whatever the target's state, in its order.
    Recorder::events.clear();
    for (const auto& c : r.Calls) c.Invoke();
    EXPECT_EQ(Recorder::events, (std::vector<std::string>{"Till.Ping", "Till.Take4"}));
}

struct BadCase {
    const char* name;
    const char* json;
    const char* error;  // the whole message: file, object path, field, what is wrong
};

class BadDataTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadDataTest, StopsWithOneErrorNamingFileObjectAndField) {
    try {
        World w(GetParam().json);
        FAIL() << "loaded";
    } catch (const DataError& e) {
        // The parser's own detail may follow the message.
        EXPECT_EQ(std::string(e.what()).substr(0, std::string(GetParam().error).size()), GetParam().error);
    }
}

#define OBJ(components) \
    R"({"objects":[{"name":"A","children":[{"name":"B","components":[)" components "]}]}]}"

INSTANTIATE_TEST_SUITE_P(
    Kinds, BadDataTest,
    ::testing::Values(
        BadCase{"NotJson", R"({"objects":[)", "test-scene.json: not valid JSON"},
        BadCase{"NoObjects", R"({"things":[]})",
                "test-scene.json: expected an object with an \"objects\" array"},
        BadCase{"UnknownType", OBJ(R"({"type":"Nope"})"),
                "test-scene.json: /A/B: unknown component type 'Nope'"},
        BadCase{"UnknownField", OBJ(R"({"type":"Recorder","Cont":1})"),
                "test-scene.json: /A/B: Recorder.Cont: unknown field"},
        BadCase{"WrongKind", OBJ(R"({"type":"Recorder","Count":"7"})"),
                "test-scene.json: /A/B: Recorder.Count: expected a whole number"},
        BadCase{"Fraction", OBJ(R"({"type":"Recorder","Count":1.5})"),
                "test-scene.json: /A/B: Recorder.Count: expected a whole number"},
        BadCase{"TooBig", OBJ(R"({"type":"Recorder","Count":3000000000})"),
                "test-scene.json: /A/B: Recorder.Count: number out of the 32-bit range"},
        BadCase{"ArrayElement", OBJ(R"({"type":"Recorder","Steps":[1,"x"]})"),
                "test-scene.json: /A/B: Recorder.Steps[1]: expected a whole number"},
        BadCase{"BadColour", OBJ(R"({"type":"Recorder","Tint":"red"})"),
                "test-scene.json: /A/B: Recorder.Tint: expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\""},
        BadCase{"UnknownConstant", OBJ(R"({"type":"Recorder","Facing":"Sideways"})"),
                "test-scene.json: /A/B: Recorder.Facing: 'Sideways' is no constant of DeviceOrientation"},
        BadCase{"MissingRef", OBJ(R"({"type":"Recorder","Target":"Ghost"})"),
                "test-scene.json: /A/B: Recorder.Target: no object named 'Ghost'"},
        BadCase{"MissingPath", OBJ(R"({"type":"Recorder","Target":"/A/C"})"),
                "test-scene.json: /A/B: Recorder.Target: no object at path '/A/C'"},
        BadCase{"RefWithoutComponent", OBJ(R"({"type":"Recorder","Peer":"A"})"),
                "test-scene.json: /A/B: Recorder.Peer: object '/A' has no component of the field's type"},
        BadCase{
            "AmbiguousRef",
            R"({"objects":[{"name":"X"},{"name":"X"},{"name":"B","components":[{"type":"Recorder","Target":"X"}]}]})",
            "test-scene.json: /B: Recorder.Target: 'X' names 2 objects; use its /path"},
        BadCase{"UnknownOperation", OBJ(R"({"type":"Recorder","Calls":[{"target":"B","op":"Pang"}]})"),
                "test-scene.json: /A/B: Recorder.Calls[0]: no component on '/A/B' has an operation 'Pang'"},
        BadCase{"OperationNeedsArg", OBJ(R"({"type":"Recorder","Calls":[{"target":"B","op":"Take"}]})"),
                "test-scene.json: /A/B: Recorder.Calls[0]: operation 'Take' takes a number: give \"arg\""},
        BadCase{"TooShort", OBJ(R"({"type":"Needy","Points":[[1,2]]})"),
                "test-scene.json: /A/B: Needy.Points: needs at least 2 entries, has 1"},
        BadCase{"Missing", OBJ(R"({"type":"Needy"})"),
                "test-scene.json: /A/B: Needy.Points: needs at least 2 entries, has none"},
        BadCase{"BadName", R"({"objects":[{"name":"a/b"}]})",
                "test-scene.json: object name 'a/b' must be non-empty and without '/'"},
        BadCase{"UnknownObjectKey", R"({"objects":[{"name":"A","colour":1}]})",
                "test-scene.json: /A: colour: unknown object key"}),
    [](const auto& info) { return std::string(info.param.name); });

#undef OBJ

// A small assets folder: a build list of two scenes and a template.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = _temp.Path();
        fs::create_directories(_dir + "/scenes");
        fs::create_directories(_dir + "/templates");
        Write("scenes/build.json", R"({"scenes":["Menu.json","Game.json"]})");
        Write("scenes/Menu.json", R"({"objects":[{"name":"Menu","components":[{"type":"Recorder"}]}]})");
        Write("scenes/Game.json", R"({"objects":[{"name":"Hud","components":[{"type":"Recorder"}]}]})");
        Write("templates/Popup.json",
              R"({"objects":[{"name":"Popup","components":[{"type":"Recorder","Target":"Body"}],
                  "children":[{"name":"Body"}]}]})");
        Recorder::Reset();
    }
    void Write(const std::string& rel, const std::string& text) { std::ofstream(_dir + "/" + rel) << text; }
    Engine::Testing::TempDir _temp;
    std::string _dir;
};

TEST_F(AssetsTest, SceneLoadTakesEffectAtTheFrameEndAndKeepsPersistentObjects) {
    World w(R"({"objects":[]})", ":memory:", _dir);
    w.Rt().LoadSceneNow(0);
    auto* keeper = w.Rt().CreateObject("Keeper");
    DontDestroyOnLoad(keeper);
    w.RunFrames(1);
    SceneManager::LoadScene(1);
    EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex(), 0);  // not before the frame's end
    Recorder::events.clear();
    w.RunFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex(), 1);
    EXPECT_EQ(Recorder::events, (std::vector<std::string>{"Menu.Update", "Menu.LateUpdate", "Menu.OnDisable",
                                                          "Menu.OnDestroy", "Hud.Awake", "Hud.OnEnable"}));
    EXPECT_TRUE(keeper->IsAlive());
    std::string error;
    EXPECT_EQ(w.Rt().FindTarget("Menu", error), nullptr);
    EXPECT_EQ(error, "no object named 'Menu'");
}

TEST_F(AssetsTest, TemplatesAreCopiedWithTheirOwnReferences) {
    World w(R"({"objects":[{"name":"Canvas"}]})", ":memory:", _dir);
    const Template* t = Resources::Load("Popup");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Resources::Load("Popup"), t);  // read once
    GameObject* a = Instantiate(*t, &w.Find("Canvas"));
    GameObject* b = Instantiate(*t);
    EXPECT_EQ(a->Path(), "/Canvas/Popup");
    EXPECT_EQ(b->Path(), "/Popup");
    // Each copy points at its own child.
    EXPECT_EQ(a->GetComponent<Recorder>()->Target, a->Children()[0].get());
    EXPECT_EQ(b->GetComponent<Recorder>()->Target, b->Children()[0].get());
    EXPECT_EQ(Recorder::CountOf("Popup.Awake"), 2);
}

TEST_F(AssetsTest, TemplateNamesCannotLeaveTheTemplatesFolder) {
    Write("scenes/Secret.json", R"({"name":"Secret"})");
    World w(R"({"objects":[]})", ":memory:", _dir);
    Log::Capture log;
    for (const char* name : {"Missing", "../scenes/Secret", "/etc/passwd", ""})
        EXPECT_EQ(Resources::Load(name), nullptr) << name;
    EXPECT_EQ(log.Errors().size(), 4u);
    EXPECT_EQ(log.Errors()[0], "No template named 'Missing'");
}

TEST_F(AssetsTest, ValidatingScenesFindsABadSceneBeforeItIsPlayed) {
    Write("scenes/Game.json",
          R"({"objects":[{"name":"Hud","components":[{"type":"Recorder","Count":"x"}]}]})");
    World w(R"({"objects":[]})", ":memory:", _dir);
    try {
        w.Rt().ValidateScenes();
        FAIL() << "validated";
    } catch (const DataError& e) {
        EXPECT_EQ(std::string(e.what()),
                  _dir + "/scenes/Game.json: /Hud: Recorder.Count: expected a whole number");
    }
    EXPECT_THROW(w.Rt().LoadSceneNow(5), DataError);
}

TEST_F(AssetsTest, APartOfASceneIsBuiltInPlaceWithItsKeysOverridden) {
    fs::create_directories(_dir + "/scenes/parts");
    Write("scenes/parts/Panel.json",
          R"({"name":"Panel","active":true,"components":[{"type":"Recorder","Target":"Title"}]})");
    Write("scenes/Game.json", R"({"objects":[{"name":"Title"},
        {"include":"parts/Panel.json","name":"Shop","active":false}]})");
    World w(R"({"objects":[]})", ":memory:", _dir);
    w.Rt().LoadSceneNow(1);
    auto& shop = w.Find("Shop");
    EXPECT_FALSE(shop.ActiveSelf());
    EXPECT_EQ(shop.GetComponent<Recorder>()->Target, &w.Find("Title"));  // references cross parts

    struct Case {
        const char* include;
        const char* error;
    } cases[] = {
        {"../Menu.json",
         "Game.json: /Holder: include: '../Menu.json' must be a path below this file's folder"},
        {"/etc/passwd", "Game.json: /Holder: include: '/etc/passwd' must be a path below this file's folder"},
        {"parts/None.json", "parts/None.json: cannot be read"},
        {"parts/Bad.json", "parts/Bad.json: /Holder/Broken: Recorder.Count: expected a whole number"},
    };
    Write("scenes/parts/Bad.json", R"({"name":"Broken","components":[{"type":"Recorder","Count":"x"}]})");
    for (const auto& c : cases) {
        // Inside a parent, so that the error unwinds through the parent's scopes too.
        Write("scenes/Game.json", std::string(R"({"objects":[{"name":"Holder","children":[{"include":")") +
                                      c.include + R"("}]}]})");
        try {
            w.Rt().LoadSceneNow(1);
            ADD_FAILURE() << c.include;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

// One part written once, used twice: each use names its objects and points its references from
// the values its owner gives, and a part inside it takes the same values.
TEST_F(AssetsTest, APartWrittenOnceStandsInManyPlacesWithItsOwnersValues) {
    fs::create_directories(_dir + "/scenes/parts/rows");
    Write("scenes/parts/rows/Row.json", R"(// a row of the shelf
        {"name":"Row${n}","transform":{"position":[0,"${y}",0]},
         "children":[{"include":"Price.json","with":{"label":"Price of ${n}"}}]})");
    Write("scenes/parts/rows/Price.json",
          R"({"name":"Row${n}Price","components":[{"type":"Recorder","Target":"Row${n}","Count":"${n}"}]})");
    Write("scenes/Game.json", R"({"objects":[{"name":"Shelf","children":[
        {"include":"parts/rows/Row.json","with":{"n":0,"y":-10}},
        {"include":"parts/rows/Row.json","with":{"n":1,"y":-20},"active":false}]}]})");
    World w(R"({"objects":[]})", ":memory:", _dir);
    w.Rt().LoadSceneNow(1);
    for (int n : {0, 1}) {
        const std::string row = "/Shelf/Row" + std::to_string(n);
        auto& price = w.Get<Recorder>(row + "/Row" + std::to_string(n) + "Price");
        EXPECT_EQ(price.Target, &w.Find(row));
        EXPECT_EQ(price.Count, n);
        EXPECT_EQ(w.Find(row).GetTransform().localPosition.y, -10.0f * static_cast<float>(n + 1));
    }
    EXPECT_TRUE(w.Find("Row0").ActiveSelf());
    EXPECT_FALSE(w.Find("Row1").ActiveSelf());

    struct Case {
        const char* game;
        const char* part;
        const char* error;
    } cases[] = {
        {R"({"include":"parts/Loop.json"})", R"({"include":"Loop.json"})",
         "parts/Loop.json: a part that includes itself"},
        {R"({"include":"parts/Loop.json","with":{"n":0}})", R"({"name":"X${m}"})",
         "parts/Loop.json: name: '${m}' is not one of the values its owner gives (n)"},
        {R"({"include":"parts/Loop.json","with":{"n":[1]}})", R"({"name":"X${n}"})",
         "parts/Loop.json: name: '${n}' is not a text or a number"},
        {R"({"include":"parts/Loop.json","with":{"n":0}})", R"({"name":"X${n"})",
         "parts/Loop.json: name: '${' without its '}'"},
        {R"({"include":"parts/Loop.json","with":3})", R"({"name":"X"})",
         "Game.json: /Holder: include.with: expected an object of the values the part takes"},
    };
    for (const auto& c : cases) {
        Write("scenes/parts/Loop.json", c.part);
        Write("scenes/Game.json",
              std::string(R"({"objects":[{"name":"Holder","children":[)") + c.game + "]}]}");
        try {
            w.Rt().LoadSceneNow(1);
            ADD_FAILURE() << c.part;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

// The page builds its first scene a few objects at a time: the same tree as one build, parts and
// references included, and a bad object late in the file still stops it with the same error.
TEST_F(AssetsTest, ASceneBuiltInStepsIsTheSceneBuiltAtOnce) {
    fs::create_directories(_dir + "/scenes/parts");
    Write("scenes/parts/Row.json", R"({"name":"Row${n}","children":[{"name":"Price${n}",
        "components":[{"type":"Recorder","Target":"Row${n}"}]}]})");
    Write("scenes/Game.json", R"({"objects":[{"name":"Shelf","children":[
        {"include":"parts/Row.json","with":{"n":0}},
        {"include":"parts/Row.json","with":{"n":1},"active":false},
        {"name":"Tail","components":[{"type":"Recorder","Peer":"Price1"}]}]},
        {"name":"Floor"}]})");
    World w(R"({"objects":[]})", ":memory:", _dir);
    auto shape = [](Scene& scene) {
        std::string out;
        std::vector<GameObject*> stack;
        for (auto it = scene.Roots().rbegin(); it != scene.Roots().rend(); ++it) stack.push_back(it->get());
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            out += g->Path() + (g->ActiveSelf() ? "" : " off");
            if (auto* r = g->GetComponent<Recorder>())
                out += std::string(" -> ") + (r->Target ? r->Target->Path() : r->Peer->Owner().Path());
            out += "\n";
            for (auto it = g->Children().rbegin(); it != g->Children().rend(); ++it)
                stack.push_back(it->get());
        }
        return out;
    };
    const std::string whole = shape(*w.Rt().BuildScene(1));
    EXPECT_EQ(whole,
              "/Shelf\n/Shelf/Row0\n/Shelf/Row0/Price0 -> /Shelf/Row0\n/Shelf/Row1 off\n"
              "/Shelf/Row1/Price1 -> /Shelf/Row1\n/Shelf/Tail -> /Shelf/Row1/Price1\n/Floor\n");
    w.Rt().BeginBuildScene(1);
    int steps = 0;
    std::unique_ptr<Scene> built;
    while (!(built = w.Rt().BuildSceneStep([] { return true; }))) ++steps;
    EXPECT_EQ(steps, 6);  // one object a step: seven objects
    EXPECT_EQ(shape(*built), whole);

    Write("scenes/Game.json", R"({"objects":[{"name":"Shelf","children":[
        {"include":"parts/Row.json","with":{"n":0}}]},{"name":"Floor","components":[{"type":"Nope"}]}]})");
    w.Rt().BeginBuildScene(1);
    try {
        while (!w.Rt().BuildSceneStep([] { return true; })) {
        }
        ADD_FAILURE() << "a bad scene was built";
    } catch (const DataError& e) {
        EXPECT_EQ(e.what(), _dir + "/scenes/Game.json: /Floor: unknown component type 'Nope'");
    }
}

}  // namespace
