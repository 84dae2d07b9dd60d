#include "game/SoundEffects.h"

#include "engine/Input.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "game/ActionLog.h"
#include "game/CareerGoals.h"
#include "game/Main.h"
#include "game/SavedKeys.h"

namespace {
constexpr std::uint64_t kVoice = 0xEFFEC7;  // one voice for every effect: a new one cuts the last
}

void SoundEffects::Start() {
    Effects = SavedKeys::LoadInt(SavedKeys::SoundEffects, 1) == 0 ? 0 : 1;
    Vibration = SavedKeys::LoadInt(SavedKeys::Vibration, 1) == 0 ? 0 : 1;
    static const char* const kFiles[kClips] = {"goal.wav",  "refusal.wav",  "live.wav",
                                               "money.wav", "purchase.wav", "tap.wav"};
    if (Engine::Runtime* rt = Engine::Runtime::TryCurrent())
        for (int i = 0; i < kClips; ++i) _paths[i] = rt->AssetsDir() + "/audio/" + kFiles[i];
}

void SoundEffects::Update() {
    const bool live = LivePhone && LivePhone->ActiveInHierarchy();
    // What the scene's start loaded is no event: only what changes after it sounds.
    if (!_watching) {
        _watching = true;
        _money = Main::Money;
        _code = ActionLog::Code;
        _reached = CareerGoals::Reached;
        _live = live;
        return;
    }
    const bool goal = CareerGoals::Reached != _reached;
    const bool refusal = ActionLog::Code != 0 && ActionLog::Code != _code;
    const bool wentLive = live && !_live;
    const bool moneyIn = Main::Money > _money;
    const bool bought = Main::Money < _money;
    const bool tap = Engine::Input::PointerPressedThisFrame();
    _reached = CareerGoals::Reached;
    _code = ActionLog::Code;
    _live = live;
    _money = Main::Money;
    if (goal)
        Play(Goal, 120);
    else if (refusal)
        Play(Refusal, 80);
    else if (wentLive)
        Play(Live, 60);
    else if (moneyIn)
        Play(Money, 30);
    else if (bought)
        Play(Purchase, 40);
    else if (tap)
        Play(Tap, 10);
}

void SoundEffects::Play(Clip clip, int buzzMs) {
    Engine::Runtime* rt = Engine::Runtime::TryCurrent();
    if (!rt) return;
    if (Effects == 1 && !_paths[clip].empty()) rt->GetPlatform().PlayAudio(kVoice, _paths[clip], false);
    if (Vibration == 1) rt->GetPlatform().Vibrate(buzzMs);
}

void SoundEffects::ToggleEffects() {
    Effects = Effects == 1 ? 0 : 1;
    Engine::PlayerPrefs::SetInt(SavedKeys::SoundEffects, Effects);
}

void SoundEffects::ToggleVibration() {
    Vibration = Vibration == 1 ? 0 : 1;
    Engine::PlayerPrefs::SetInt(SavedKeys::Vibration, Vibration);
}

void SoundEffects::Describe(Engine::TypeInfo<SoundEffects>& t) {
    t.Field("LivePhone", &SoundEffects::LivePhone)
        .Operation("ToggleEffects", &SoundEffects::ToggleEffects)
        .Operation("ToggleVibration", &SoundEffects::ToggleVibration)
        .Static("Effects", &Effects)
        .Static("Vibration", &Vibration);
}
