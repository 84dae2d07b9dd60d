#pragma once
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// The "gameplay" on the stream screen: a hero that sways, pieces that drift across the screen and
// wrap round, and a score that ticks up. It moves rects the scene already has and allocates
// nothing per frame.
class GameVideo : public Engine::MonoBehaviour {
public:
    Engine::RectTransform* Hero = nullptr;
    Engine::Vector2 HeroSway;   // how far the hero swings from its place, per axis
    Engine::Vector2 HeroSpeed;  // how fast it swings, in radians per second, per axis
    std::vector<Engine::RectTransform*> Movers;
    Engine::Vector2 MoverVelocity;   // canvas units per second, the same for every piece
    Engine::Vector2 Area{900, 700};  // the field the pieces wrap round in, centred on their anchors
    Engine::Text* Score = nullptr;
    float PointsPerSecond = 0;

    float PlayedSeconds() const { return _time; }

    static void Describe(Engine::TypeInfo<GameVideo>& t);

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    float _time = 0;
    Engine::Vector2 _heroHome;
    bool _homeKnown = false;
    std::int64_t _shownPoints = -1;
};
