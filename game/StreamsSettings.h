#pragma once
#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class ActionLog;

// One stream, from the game choice to the result: checks that the player is fit to stream, plays
// the chosen game's video with the stream phone for 15 seconds while income and follower gain
// follow the live audience, shows the result, and on close credits it and charges the energy.
class StreamsSettings : public Engine::MonoBehaviour {
public:
    static constexpr float StreamSeconds = 15.0f;
    static constexpr float MinEnergy = 60.0f;
    static constexpr std::int32_t MinFood = 30;
    static constexpr float EnergyCost = 70.0f;

    // A stream is live now (from its start to its close): the ads hold app-open ads back so that
    // none covers it.
    static inline bool Live = false;

    std::int32_t CurrentGame = 0;  // the game choice, copied every frame; nothing reads it
    float VideoTime = 0;           // seconds of the current stream
    float StreamIncome = 0;        // dollars: a share of the live audience
    float FollowersPlus = 0;       // followers won: a share of the live audience

    Engine::GameObject* StreamMenu = nullptr;
    Engine::GameObject* GameSelectionMenu = nullptr;
    Engine::GameObject* StreamScreen = nullptr;
    std::vector<Engine::GameObject*> GameVideos;  // one per game, by game index
    Engine::GameObject* Phone = nullptr;
    Engine::GameObject* EndGameDisplay = nullptr;
    Engine::GameObject* EndGamePhone = nullptr;
    Engine::Text* _followersPlus = nullptr;
    Engine::Text* _streamIncome = nullptr;
    Engine::Slider* VideoSlider = nullptr;
    ActionLog* Test = nullptr;  // kept for the scene; no operation uses it

    void OpenStreamMenu();
    void OpenStreamMenu2();
    void StartStream();
    void CloseStreamMenu();
    void CloseStreamMenu2();
    // The way back from the game choice: the menu closes and a new stream may be asked for;
    // nothing is charged. Only while choosing: a stream under way is not left this way.
    void LeaveGameChoice();

    static void Describe(Engine::TypeInfo<StreamsSettings>& t);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override { Live = false; }

private:
    // Where the one stream menu is: each control acts only in its own phase, so a double tap
    // opens one menu, starts one stream and credits one close.
    enum class Phase { Idle, Opening, Choosing, Streaming, Closing };
    Phase _phase = Phase::Idle;
};
