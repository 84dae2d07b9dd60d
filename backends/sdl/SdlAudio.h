#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine::Sdl {

// Music through SDL audio. The game's thread says what plays; SDL's audio thread mixes it. The
// two meet only in `_voices`, under `_mutex`.
class SdlAudio {
public:
    static constexpr int Rate = 48000;
    using Clip = std::shared_ptr<const std::vector<float>>;  // mono samples at Rate

    SdlAudio() = default;
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // False with the reason when there is no sound device: the game then plays silently.
    bool Open(std::string& error);
    bool IsOpen() const { return _device != 0; }

    void Play(std::uint64_t voice, const std::string& file, bool loop);
    void Stop(std::uint64_t voice);
    std::size_t Playing();

    // A WAV file in any format SDL reads, or, when there is none, a soft tune of its own made
    // from the file's name, so every clip the scenes name has something to play.
    Clip Load(const std::string& file);
    static std::vector<float> Compose(const std::string& name);
    // The mixer's step: fills `out` with the sum of the playing voices (the audio thread).
    void Mix(float* out, int frames);

private:
    struct Voice {
        std::uint64_t id;
        Clip clip;
        std::size_t position;
        bool loop;
    };
    static void Callback(void* self, std::uint8_t* stream, int bytes);

    std::uint32_t _device = 0;
    bool _subsystem = false;
    std::mutex _mutex;
    std::vector<Voice> _voices;                    // guarded by _mutex
    std::unordered_map<std::string, Clip> _clips;  // the game's thread only
};

}  // namespace Engine::Sdl
