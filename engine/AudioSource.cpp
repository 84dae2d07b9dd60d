#include "engine/AudioSource.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/TypeRegistry.h"

namespace Engine {

namespace {
std::uint64_t g_nextVoice = 1;

// Only a plain file name: scene data must not reach files outside the game's audio folder.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}
}  // namespace

AudioSource::AudioSource() : _voice(g_nextVoice++) {}

void AudioSource::OnEnable() {
    Runtime* rt = Runtime::TryCurrent();
    if (!rt) return;
    if (!IsPlainName(clip)) {
        Log::Error("AudioSource on " + Owner().Name() + ": '" + clip + "' is not a file name under audio/");
        return;
    }
    rt->GetPlatform().PlayAudio(_voice, rt->AssetsDir() + "/audio/" + clip, loop);
    _playing = true;
}

void AudioSource::OnDisable() {
    if (!_playing) return;
    _playing = false;
    if (Runtime* rt = Runtime::TryCurrent()) rt->GetPlatform().StopAudio(_voice);
}

void AudioSource::Describe(TypeInfo<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip).Field("loop", &AudioSource::loop);
}

}  // namespace Engine
