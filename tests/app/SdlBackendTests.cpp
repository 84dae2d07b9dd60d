// The desktop front end: the picture it draws, its label cache, the window turning with the
// phone, the mouse as a finger and the window's focus. No display or sound device is needed:
// SDL runs on its dummy drivers.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <ostream>
#include <string>

#include "backends/sdl/DrawListRenderer.h"
#include "backends/sdl/SdlPlatform.h"
#include "backends/sdl/SoftwareFrame.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/support/TempDir.h"
#include "tests/support/World.h"

namespace {
using namespace Engine;
using Engine::Testing::World;

// The last argument overwrites values already in the environment, so a driver chosen in the
// developer's shell does not open a real window or sound device. SDL reads both variables when it
// starts its video and audio subsystems, so this has to run before the platform is constructed.
void NoDevices() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A 400 x 300 screen: a red block in the lower left quarter, a green rounded card in the upper
// right one, a label across the middle inside a group that can be faded.
constexpr const char* kScene = R"({"objects":[{"name":"Canvas","rect":{"stretch":true},
  "components":[{"type":"Canvas"}],"children":[
  {"name":"Red","rect":{"anchorMin":[0,0],"anchorMax":[0.5,0.5],"size":[0,0]},
   "components":[{"type":"Image","color":"#FF0000"}]},
  {"name":"Card","rect":{"anchorMin":[0.5,0.5],"anchorMax":[1,1],"size":[0,0]},
   "components":[{"type":"Image","color":"#00FF00","cornerRadius":120}]},
  {"name":"Group","rect":{"anchorMin":[0,0.4],"anchorMax":[1,0.6],"size":[0,0]},
   "components":[{"type":"CanvasGroup"}],"children":[
     {"name":"Label","rect":{"stretch":true},"components":[{"type":"Text","text":"Hi 💵","fontSize":60}]}]}]}]})";

// Channels are ints rather than bytes so that a failed EXPECT_EQ prints them as plain numbers.
struct Pixel {
    int r, g, b;
};
// Coordinates count from the top left and are not checked against the surface. Rows are stepped by
// the pitch, which may be larger than width times pixel size, and just BytesPerPixel bytes are
// copied, so both 24 and 32 bit surfaces work. Alpha is read but dropped.
Pixel At(SDL_Surface* s, int x, int y) {
    Uint32 p = 0;
    SDL_memcpy(&p, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
               s->format->BytesPerPixel);
    Uint8 r, g, b, a;
    SDL_GetRGBA(p, s->format, &r, &g, &b, &a);
    return {r, g, b};
}

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        // The size is set before the frames run so that the draw list is laid out for the same 400
        // x 300 that the tests hand to the renderer.
        world.Platform().SetScreenSize(400, 300);
        world.RunFrames(2);
    }
    World world{kScene};
    Engine::Sdl::SoftwareFrame frame;
    Engine::Testing::TempDir temp;
};

TEST_F(Screenshot, IsAPngOfTheScreenWithTheShapesInTheirColours) {
    const std::string file = temp.Path() + "/shot.png";
    std::string error;
    ASSERT_TRUE(frame.Capture(world.Ui().LastDrawList(), 400, 300, file, error)) << error;
    // The picture is checked after a round trip through the file, so the encoder is tested along
    // with the drawing.
    SDL_Surface* png = IMG_Load(file.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 400);
    EXPECT_EQ(png->h, 300);
    // Anchors count from the bottom and image rows from the top. The red block's lower half is
    // rows 150 to 300, so its centre is (100, 225), and the card's centre is (300, 75). The
    // label's band is rows 120 to 180 and touches neither point. (201, 1) lies just inside the
    // card's box, in the corner that its radius cuts away.
    const Pixel red = At(png, 100, 225), card = At(png, 300, 75), corner = At(png, 201, 1);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(card.g, 255);
    EXPECT_EQ(card.r, 0);
    // The card's rounded corner lets the backdrop through.
    EXPECT_EQ(corner.r, Sdl::DrawListRenderer::BackdropR);
    EXPECT_EQ(corner.g, Sdl::DrawListRenderer::BackdropG);
    EXPECT_EQ(corner.b, Sdl::DrawListRenderer::BackdropB);
    // The label left white text and a coloured (green) banknote across the middle row.
    bool white = false, green = false;
    for (int x = 0; x < 400; ++x)
        for (int y = 130; y < 170; ++y) {
            const Pixel p = At(png, x, y);
            // Pure red and pure green each have two channels at 0, so neither shape can pass for
            // white text.
            white = white || (p.r > 240 && p.g > 240 && p.b > 240);
            green = green || (p.g > 120 && p.g > p.r + 40 && p.g > p.b + 40);
        }
    EXPECT_TRUE(white);
    EXPECT_TRUE(green) << "the emoji lost its colours";
    // IMG_Load hands the surface to its caller. The colour checks are EXPECTs, which do not leave
    // the test, so this line is reached even when one of them fails.
    SDL_FreeSurface(png);
}

TEST_F(Screenshot, RefusesPathsWithControlCharactersAndUnwritablePlaces) {
    std::string error;
    // A picture is rendered first, so the refusals below are about the path and not about having
    // nothing to save.
    ASSERT_TRUE(frame.Render(world.Ui().LastDrawList(), 400, 300, error));
    // The folder exists, so the line break in the name is the only thing to object to.
    EXPECT_FALSE(frame.SavePng(temp.Path() + "/a\nb.png", error));
    EXPECT_FALSE(frame.SavePng("", error));
    EXPECT_FALSE(frame.SavePng(temp.Path() + "/no/such/folder/x.png", error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

TEST_F(Screenshot, ALabelIsRenderedAgainOnlyWhenItChanges) {
    std::string error;
    // The frame run first carries a change to the scene into the draw list. ASSERT_TRUE needs a
    // function returning void, and when it fails it leaves only this lambda, not the test.
    auto draw = [&] {
        world.RunFrames(1);
        ASSERT_TRUE(frame.Render(world.Ui().LastDrawList(), 400, 300, error)) << error;
    };
    draw();
    const std::uint64_t first = frame.Renderer()->LabelRenders();
    // SetUp ran frames but rendered none, and the scene holds a single Text, so the first draw
    // accounts for exactly one label render.
    EXPECT_EQ(first, 1u);
    Text& label = world.Get<Text>("Label");
    label.SetText("Hi 💵");  // the same text: its version stays
    draw();
    world.Get<CanvasGroup>("Group").alpha = 0.5f;  // a fade is applied at draw time
    draw();
    EXPECT_EQ(frame.Renderer()->LabelRenders(), first);
    label.SetText("Bye");
    draw();
    draw();
    // Over the five draws the counter goes 1, 1, 1, 2, 2: the new text costs one render and the
    // draw after it reuses the result.
    EXPECT_EQ(frame.Renderer()->LabelRenders(), first + 1);
}

// Texts as a player reads them: a face that screams in colour though the text face has its own
// outline of it, and a name too long for its label that ends in "…" instead of a cut letter.
TEST(TextRendering, EmojiAreInColourAndALongNameEndsInAnEllipsis) {
    World world(R"({"objects":[{"name":"Canvas","rect":{"stretch":true},"components":[{"type":"Canvas"}],
      "children":[
      {"name":"Scream","rect":{"anchorMin":[0,0.5],"anchorMax":[0.5,1],"size":[0,0]},
       "components":[{"type":"Text","text":"😱","fontSize":100}]},
      {"name":"Name","rect":{"anchorMin":[0,0],"anchorMax":[0.5,0.5],"size":[0,0]},
       "components":[{"type":"Text","text":"Streamer Career Forever","fontSize":200,"alignment":"MiddleLeft","wrap":false,"clip":true}]}]}]})");
    world.Platform().SetScreenSize(400, 300);
    world.RunFrames(2);
    Engine::Sdl::SoftwareFrame frame;
    std::string error;
    ASSERT_TRUE(frame.Render(world.Ui().LastDrawList(), 400, 300, error)) << error;
    SDL_Surface* s = frame.Surface();
    bool yellow = false, pastBox = false, nearEnd = false;
    // The scream's box is the upper left quarter, columns 0 to 199 and rows 0 to 149. White ink
    // fails the test for yellow because its blue is far above 120.
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const Pixel p = At(s, x, y);
            yellow = yellow || (p.r > 200 && p.g > 150 && p.b < 120);
        }
    // The name's box ends at column 200, but the scan covers the full width to catch ink that runs
    // out of it. Two columns of tolerance are left at the edge, and nearEnd wants ink in the last
    // 40 columns of the box, so the text's right end is held from both sides.
    for (int y = 150; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const Pixel p = At(s, x, y);
            const bool ink = p.r > 200 && p.g > 200 && p.b > 200;
            pastBox = pastBox || (ink && x > 202);
            nearEnd = nearEnd || (ink && x > 160 && x <= 200);
        }
    EXPECT_TRUE(yellow) << "the scream came from the monochrome text face";
    EXPECT_FALSE(pastBox) << "the name ran out of its label";
    EXPECT_TRUE(nearEnd) << "the name stopped short of its label's end, without its ellipsis";
}

// The window and the runtime, on SDL's dummy video driver.
class Window : public ::testing::Test {
protected:
    // The platform is built in the body, not as a plain member, because the driver variables must
    // be set first. Input, Screen and Application keep static state between tests; resetting it
    // before construction leaves whatever the platform's constructor sets in place.
    Window() {
        NoDevices();
        Engine::Testing::ResetGlobals();
        platform = std::make_unique<Sdl::SdlPlatform>(Sdl::SdlPlatform::Options{540, 960, false, true});
    }
    // SDL copies the event into its queue, so the local may go out of scope. Nothing acts on it
    // until the next Pump() or runtime frame.
    void Push(SDL_Event e) { SDL_PushEvent(&e); }
    // Sends one edge only: a key pressed this way stays down until a second call with down set to
    // false.
    void Key(SDL_Keycode k, bool down = true) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = platform->WindowId();
        e.key.keysym.sym = k;
        Push(e);
    }
    // Motion and button data are different members of the SDL_Event union, so the type decides
    // which one is filled. Coordinates are the window's, with y growing downwards.
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = platform->WindowId();
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.windowID = platform->WindowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x, e.button.y = y;
        }
        Push(e);
    }
    // Only the code is filled in. A size change sent this way carries no size, so a test that
    // wants a new shape calls SDL_SetWindowSize first.
    void WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = platform->WindowId();
        e.window.event = what;
        Push(e);
    }
    // Stands in for the input part of a runtime frame. The new input frame is opened first, so
    // that what the queued events report belongs to it.
    void Pump() {
        Input::BeginFrame();
        platform->PumpInput();
    }
    // Owned by the fixture, so it outlives the Runtime objects that test bodies build on a
    // reference to it.
    std::unique_ptr<Sdl::SdlPlatform> platform;
};

struct Turn {
    const char* name;
    ScreenOrientation screen;
    bool landscapeAllowed;
    bool turns;  // the window goes sideways with the phone
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Turn; without it a failing case is printed as raw bytes.
void PrintTo(const Turn& t, std::ostream* os) { *os << t.name; }
class WindowTurn : public Window, public ::testing::WithParamInterface<Turn> {};

TEST_P(WindowTurn, F2TurnsThePhoneAndTheWindowFollowsTheGamesRules) {
    Screen::SetOrientation(GetParam().screen);
    Screen::AutorotateToLandscapeLeft = GetParam().landscapeAllowed;
    Pump();
    ASSERT_EQ(Screen::Width(), 540);
    ASSERT_EQ(Screen::Height(), 960);
    Key(SDLK_F2);
    Pump();
    EXPECT_EQ(Input::GetDeviceOrientation(), DeviceOrientation::LandscapeLeft);
    // The phone's orientation changes in each of the three cases, but the sides swap only where
    // the rules let the window follow.
    EXPECT_EQ(Screen::Width(), GetParam().turns ? 960 : 540);
    EXPECT_EQ(Screen::Height(), GetParam().turns ? 540 : 960);
    Key(SDLK_F2);
    Pump();
    EXPECT_EQ(Input::GetDeviceOrientation(), DeviceOrientation::Portrait);
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 960);
}

// The second row differs from the first only in the landscape permission, the third only in the
// fixed orientation. The names become part of the test names, so they must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Rules, WindowTurn,
                         ::testing::Values(Turn{"AutoRotation", ScreenOrientation::AutoRotation, true, true},
                                           Turn{"LandscapeForbidden", ScreenOrientation::AutoRotation, false,
                                                false},
                                           Turn{"FixedPortrait", ScreenOrientation::Portrait, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The player drags the window into another shape: that is how the phone is now held, unless the
// rotation lock forbids the turn, when the window stands back up.
TEST_F(Window, AReshapedWindowIsAPhoneHeldThatWay) {
    Pump();
    SDL_Window* window = SDL_GetWindowFromID(platform->WindowId());
    SDL_SetWindowSize(window, 1600, 900);
    WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    Pump();
    EXPECT_EQ(Input::GetDeviceOrientation(), DeviceOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::Width(), 1600);
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);  // as the orientation manager follows
    Pump();
    EXPECT_EQ(Screen::Width(), 1600);

    // Locked sideways: a tall shape is refused.
    Screen::AutorotateToPortrait = Screen::AutorotateToPortraitUpsideDown = false;
    SDL_SetWindowSize(window, 700, 1000);
    WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    Pump();
    EXPECT_EQ(Input::GetDeviceOrientation(), DeviceOrientation::LandscapeLeft);
    // The refused 700 x 1000 has its sides swapped to 1000 x 700; the window does not go back to
    // the earlier 1600 x 900.
    EXPECT_EQ(Screen::Width(), 1000);
    EXPECT_EQ(Screen::Height(), 700);
}

TEST_F(Window, AFixedLandscapeTurnsTheWindowWhateverThePhoneDoes) {
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    Pump();
    EXPECT_EQ(Screen::Width(), 960);
    // The window's shape and the phone's orientation are separate states: fixing the first leaves
    // the second alone.
    EXPECT_EQ(Input::GetDeviceOrientation(), DeviceOrientation::Portrait);
}

TEST_F(Window, TheMouseIsFingerZeroAndCtrlAddsItsMirrorImage) {
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    Mouse(SDL_MOUSEBUTTONUP, 100, 200);  // a click quicker than a frame
    // Both events are queued for this one pump, yet the press shows in this frame and the release
    // in the next, so a game that polls once a frame sees the whole click.
    Pump();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position.x, 100);
    EXPECT_EQ(Input::GetTouch(0).position.y, 760);  // the screen's origin is at the bottom
    EXPECT_TRUE(Input::PointerPressedThisFrame());
    Pump();
    EXPECT_TRUE(Input::PointerReleasedThisFrame());

    // No key-up follows, so Ctrl is held for the rest of the test.
    Key(SDLK_LCTRL);
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    Pump();
    Mouse(SDL_MOUSEMOTION, 120, 180);
    Pump();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // The second finger mirrors the first through the screen's centre. The mouse at (120, 180) is
    // finger 0 at (120, 780), whose mirror is (420, 180); the two flips of y cancel out, which is
    // why 180 comes back.
    EXPECT_EQ(Input::GetTouch(1).position.x, 540 - 120);
    EXPECT_EQ(Input::GetTouch(1).position.y, 180);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
}

TEST_F(Window, TypedTextAndKeysReachTheFrame) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = platform->WindowId();
    SDL_strlcpy(e.text.text, "é🎮", sizeof e.text.text);
    Push(e);
    Key(SDLK_BACKSPACE);
    Key(SDLK_RETURN);
    Key(SDLK_ESCAPE);
    Pump();
    EXPECT_EQ(Input::TextTyped(), "é🎮");
    // The fixture's Key() hides the engine's type of that name, so the template argument is
    // qualified. Before "::" the lookup ignores functions, so Key::Backspace still finds the type.
    EXPECT_EQ(Input::KeysPressed(), (std::vector<Engine::Key>{Key::Backspace, Key::Enter, Key::Escape}));
}

TEST_F(Window, MinimisingIsAMoveToTheBackgroundThatCommitsTheStoreAndStopsFrames) {
    PrefStore prefs;
    Runtime runtime(*platform, prefs, "");
    UiSystem ui(runtime);
    runtime.LoadSceneFromText(R"({"objects":[]})", "empty.json");
    std::vector<bool> heard;
    bool committedFirst = false;
    Application::AddFocusListener([&](bool focused) {
        heard.push_back(focused);
        // Sampled inside the listener because the order matters: by the time it hears of the lost
        // focus the store must already be committed. A check after the frame could not tell the
        // two orders apart.
        if (!focused) committedFirst = !prefs.HasChanges();
    });
    runtime.RunFrame();
    // Leaves a pending change for the minimising frame to commit; without one HasChanges() would
    // prove nothing.
    prefs.SetInt("Money", 12);
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    runtime.RunFrame();
    EXPECT_FALSE(Application::IsFocused());
    EXPECT_TRUE(committedFirst) << "the store was not committed before the app went away";
    EXPECT_TRUE(platform->Asleep());
    WindowEvent(SDL_WINDOWEVENT_RESTORED);
    // The restore event is already queued. Waiting wakes the platform, while the focus is checked
    // only after the next frame.
    platform->WaitForEvents(100);
    EXPECT_FALSE(platform->Asleep());
    runtime.RunFrame();
    EXPECT_TRUE(Application::IsFocused());
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

// An idle screen costs nothing: a frame that looks like the one on show is not drawn again,
// unless the window lost its pixels.
TEST_F(Window, OnlyAFrameThatChangedOrAnExposedWindowIsPresented) {
    PrefStore prefs;
    Runtime runtime(*platform, prefs, "");
    UiSystem ui(runtime);
    runtime.LoadSceneFromText(kScene, "scene.json");
    std::string error;
    runtime.RunFrame();
    const std::uint64_t first = platform->Presents();
    // The exact count does not matter here; the checks below are relative to it.
    EXPECT_GE(first, 1u);
    for (int i = 0; i < 5; ++i) runtime.RunFrame();
    EXPECT_EQ(platform->Presents(), first) << "nothing changed";
    runtime.FindTarget("Label", error)->GetComponent<Text>()->SetText("Bye");
    runtime.RunFrame();
    EXPECT_EQ(platform->Presents(), first + 1) << "a new label";
    runtime.FindTarget("Group", error)->GetComponent<CanvasGroup>()->alpha = 0.5f;
    runtime.RunFrame();
    runtime.RunFrame();
    EXPECT_EQ(platform->Presents(), first + 2) << "a fade";
    // Nothing in the scene changes in this loop. Of the two frames after each event the first
    // presents again and the second must be idle, hence exactly one more.
    for (Uint8 what : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        const std::uint64_t before = platform->Presents();
        WindowEvent(what);
        runtime.RunFrame();
        runtime.RunFrame();
        EXPECT_EQ(platform->Presents(), before + 1) << "window event " << int(what);
    }
}

TEST_F(Window, MusicPlaysUntilStopped) {
    Sdl::SdlAudio& audio = platform->Audio();
    ASSERT_TRUE(audio.IsOpen());
    platform->PlayAudio(7, "/nowhere/menu.wav", true);  // no file: a tune of its own
    EXPECT_EQ(audio.Playing(), 1u);
    std::vector<float> out(4096);
    // The test pulls the samples itself into a zeroed buffer, so a peak above the threshold can
    // only come from the mixer.
    audio.Mix(out.data(), 4096);
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.01f);
    platform->StopAudio(7);
    EXPECT_EQ(audio.Playing(), 0u);
}

}  // namespace
