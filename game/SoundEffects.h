#pragma once
#include <cstdint>
#include <string>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"

// Short sounds and a buzz for what happens in the game — a tap, money in, a purchase, going live,
// a refusal, a goal reached — heard from what changed this frame, one sound a frame, the most
// telling first. Sounds and vibration each follow the player's setting.
class SoundEffects : public Engine::MonoBehaviour {
public:
    static inline std::int32_t Effects = 1;    // 1 while sound effects are on; saved "SoundEffects"
    static inline std::int32_t Vibration = 1;  // 1 while the phone may buzz; saved "Vibration"

    Engine::GameObject* LivePhone = nullptr;  // the stream phone: it comes up as the stream goes live

    void ToggleEffects();
    void ToggleVibration();

    static void Describe(Engine::TypeInfo<SoundEffects>& t);

protected:
    void Start() override;
    void Update() override;

private:
    enum Clip { Goal, Refusal, Live, Money, Purchase, Tap, kClips };
    void Play(Clip clip, int buzzMs);

    std::string _paths[kClips];  // made once: a sound played costs no allocation
    bool _watching = false;
    std::int32_t _money = 0;
    std::int32_t _code = 0;
    std::int32_t _reached = 0;
    bool _live = false;
};
