#pragma once
#include <cstdint>

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "input/GlobalTouchInputController.h"

// The whole game: every swipe across the sky throws a comet, and a rewarded ad watched to its end
// (the scene's rewarded-ad button calls AddBonusComet) throws a bonus one. The counter label
// shows how many flew.
class CometCatcher : public Engine::MonoBehaviour {
public:
    static inline std::int32_t Comets = 0;  // comets thrown this run
    static inline std::int32_t Swipes = 0;  // swipes seen this run
    static inline std::int32_t Bonuses = 0;

    Engine::Text* CometsLabel = nullptr;  // scene data

    void AddBonusComet();

    static void Describe(Engine::TypeInfo<CometCatcher>& t);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    using SwipeDirection = Game::Scripts::Utils::GlobalTouchInputController::SwipeDirection;
    void OnSwipe(SwipeDirection direction, Engine::Vector3 from, Engine::Vector3 to);
    void ShowCount();
};
