#include "backends/sdl/SdlAudio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "engine/Log.h"

namespace Engine::Sdl {

SdlAudio::~SdlAudio() {
    if (_device) SDL_CloseAudioDevice(_device);
    if (_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    _subsystem = true;
    SDL_AudioSpec want{};
    want.freq = Rate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to the device's own
    if (!_device) {
        error = SDL_GetError();
        return false;
    }
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void SdlAudio::Callback(void* self, std::uint8_t* stream, int bytes) {
    static_cast<SdlAudio*>(self)->Mix(reinterpret_cast<float*>(stream),
                                      bytes / static_cast<int>(sizeof(float)));
}

void SdlAudio::Mix(float* out, int frames) {
    std::fill(out, out + frames, 0.0f);
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices) {
        const std::vector<float>& s = *v.clip;
        if (s.empty()) continue;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= s.size()) {
                if (!v.loop) break;
                v.position = 0;
            }
            out[i] += s[v.position++];
        }
    }
    std::erase_if(_voices, [](const Voice& v) { return !v.loop && v.position >= v.clip->size(); });
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void SdlAudio::Play(std::uint64_t voice, const std::string& file, bool loop) {
    if (!_device) return;
    Clip clip = Load(file);
    std::lock_guard lock(_mutex);
    std::erase_if(_voices, [voice](const Voice& v) { return v.id == voice; });
    _voices.push_back({voice, std::move(clip), 0, loop});
}

void SdlAudio::Stop(std::uint64_t voice) {
    Clip gone;  // let go of outside the lock
    std::lock_guard lock(_mutex);
    for (auto it = _voices.begin(); it != _voices.end(); ++it)
        if (it->id == voice) {
            gone = std::move(it->clip);
            _voices.erase(it);
            break;
        }
}

std::size_t SdlAudio::Playing() {
    std::lock_guard lock(_mutex);
    return _voices.size();
}

SdlAudio::Clip SdlAudio::Load(const std::string& file) {
    if (auto it = _clips.find(file); it != _clips.end()) return it->second;
    std::vector<float> samples;
    SDL_AudioSpec format{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (std::filesystem::exists(file) && SDL_LoadWAV(file.c_str(), &format, &data, &length)) {
        SDL_AudioCVT cvt{};
        if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_F32SYS, 1, Rate) >=
            0) {
            std::vector<Uint8> buffer(static_cast<std::size_t>(length) * std::max(1, cvt.len_mult));
            std::copy(data, data + length, buffer.begin());
            cvt.buf = buffer.data();
            cvt.len = static_cast<int>(length);
            if (SDL_ConvertAudio(&cvt) == 0) {
                const auto* f = reinterpret_cast<const float*>(buffer.data());
                samples.assign(f, f + cvt.len_cvt / static_cast<int>(sizeof(float)));
            }
        }
        SDL_FreeWAV(data);
        if (samples.empty()) Log::Error("Cannot read " + file + " as a WAV file: it is replaced by a tune");
    }
    if (samples.empty()) samples = Compose(std::filesystem::path(file).filename().string());
    Clip clip = std::make_shared<const std::vector<float>>(std::move(samples));
    _clips.emplace(file, clip);
    return clip;
}

std::vector<float> SdlAudio::Compose(const std::string& name) {
    // Eight notes of a pentatonic scale, picked by the name, each swelling and fading to silence
    // so the loop joins without a click.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    static constexpr int Scale[] = {0, 2, 4, 7, 9, 12, 14, 16};
    constexpr double Note = 0.45;
    const int perNote = static_cast<int>(Note * Rate);
    std::vector<float> out(static_cast<std::size_t>(perNote) * 8);
    for (int n = 0; n < 8; ++n) {
        h = h * 1664525u + 1013904223u;
        const double freq = 220.0 * std::pow(2.0, Scale[(h >> 24) % 8] / 12.0);
        for (int i = 0; i < perNote; ++i) {
            const double t = static_cast<double>(i) / Rate;
            const double env = std::min(1.0, t / 0.02) * std::pow(1.0 - t / Note, 2);
            const double w = 2 * std::numbers::pi * freq * t;
            out[static_cast<std::size_t>(n * perNote + i)] =
                static_cast<float>(0.12 * env * (std::sin(w) + 0.3 * std::sin(2 * w)));
        }
    }
    return out;
}

}  // namespace Engine::Sdl
