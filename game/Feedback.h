#pragma once
#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"

// The in-game phone: switches between its two menus, and pays once for feedback on the game's
// store page.
class Feedback : public Engine::MonoBehaviour {
public:
    static inline std::int32_t FeedbackCheck = 0;  // 1 once the reward was taken; saved at once

    static constexpr std::int32_t Reward = 30000;

    std::vector<Engine::GameObject*> PhoneMenu;  // the phone's two menus
    Engine::GameObject* FeedbackButton = nullptr;

    void OpenPhone(int _menu);
    void GiveAFeedback();

    static void Describe(Engine::TypeInfo<Feedback>& t);

protected:
    void Start() override;
    void Update() override;
};
