#pragma once
#include <cstdint>

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"

// The whole game: every swipe across the sky throws a comet, and a watched rewarded ad gives a
// bonus comet. The counter label shows what was caught.
class CometCatcher : public Engine::MonoBehaviour {
public:
    static inline std::int32_t Comets = 0;  // comets thrown this run
    static inline std::int32_t Swipes = 0;  // swipes seen this run
    static inline bool RewardPaid = false;

    Engine::Text* CometsLabel = nullptr;  // scene data
    float SwipeDistance = 0.2f;           // how far across the screen a swipe goes, relative

    // The "Watch an ad" button: a bonus comet once the ad has played to its end.
    void WatchAd();

    static void Describe(Engine::TypeInfo<CometCatcher>& t);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnDragStop(Engine::Vector3 stopPos, Engine::Vector3 momentum);
    void OnDragStart(Engine::Vector3 pos, bool isLongTap);
    void ShowCount();

    Engine::Vector3 _dragStart;
};
