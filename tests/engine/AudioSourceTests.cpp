// Music follows its object: it plays while the object is shown and the source enabled.
#include <gtest/gtest.h>

#include "engine/AudioSource.h"
#include "engine/Log.h"
#include "tests/support/World.h"

namespace {
using namespace Engine;
using Engine::Testing::World;
using Call = HeadlessPlatform::AudioCall;

std::string Calls(const World& w) {
    std::string out;
    for (const Call& c : const_cast<World&>(w).Platform().AudioCalls())
        out += (c.play ? "play " + c.file + (c.loop ? " loop" : " once") : std::string("stop")) + ";";
    return out;
}

TEST(AudioSource, PlaysWhileActiveAndEnabledAndStopsOnEitherTurningOff) {
    World w(R"({"objects":[
        {"name":"MenuMusic","components":[{"type":"AudioSource","clip":"menu.wav"}]},
        {"name":"GameMusic","active":false,"components":[{"type":"AudioSource","clip":"game.wav","loop":false}]}]})",
            ":memory:", "assets");
    w.RunFrames(1);
    EXPECT_EQ(Calls(w), "play assets/audio/menu.wav loop;");
    w.Find("MenuMusic").SetActive(false);
    w.Find("GameMusic").SetActive(true);
    w.RunFrames(1);
    EXPECT_EQ(Calls(w), "play assets/audio/menu.wav loop;stop;play assets/audio/game.wav once;");
    w.Get<AudioSource>("GameMusic").SetEnabled(false);
    w.Get<AudioSource>("GameMusic").SetEnabled(true);
    EXPECT_EQ(Calls(w),
              "play assets/audio/menu.wav loop;stop;play assets/audio/game.wav once;stop;"
              "play assets/audio/game.wav once;");
    const auto voices = w.Platform().AudioCalls();
    EXPECT_NE(voices[0].voice, voices[2].voice);
}

TEST(AudioSource, AClipOutsideTheAudioFolderIsRefusedWithAnError) {
    Log::Capture log;
    World w(R"({"objects":[{"name":"M","components":[{"type":"AudioSource","clip":"../prefs.sqlite3"}]}]})");
    w.RunFrames(1);
    w.Find("M").SetActive(false);
    EXPECT_EQ(Calls(w), "");
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("not a file name under audio/"), std::string::npos);
}

}  // namespace
