#include "game/GameVideo.h"

#include <cmath>

#include "engine/Time.h"
#include "game/NumberFormat.h"

namespace {
// Into [-half, half): a piece that leaves one side comes back on the other.
float Wrap(float v, float size) {
    if (size <= 0) return v;
    const float half = size * 0.5f;
    return v - size * std::floor((v + half) / size);
}
}  // namespace

void GameVideo::Start() {
    if (Hero && !_homeKnown) {
        _heroHome = Hero->anchoredPosition;
        _homeKnown = true;
    }
}

// Every stream of this game starts a fresh round.
void GameVideo::OnEnable() {
    _time = 0;
    _shownPoints = -1;
}

void GameVideo::Update() {
    const float dt = Engine::Time::DeltaTime();
    _time += dt;
    if (Hero && _homeKnown)
        Hero->anchoredPosition = _heroHome + Engine::Vector2{HeroSway.x * std::sin(_time * HeroSpeed.x),
                                                             HeroSway.y * std::sin(_time * HeroSpeed.y)};
    for (Engine::RectTransform* piece : Movers) {
        if (!piece) continue;
        const Engine::Vector2 p = piece->anchoredPosition + MoverVelocity * dt;
        piece->anchoredPosition = {Wrap(p.x, Area.x), Wrap(p.y, Area.y)};
    }
    const auto points = static_cast<std::int64_t>(_time * PointsPerSecond);
    if (Score && points != _shownPoints) {
        _shownPoints = points;
        NumberFormat::Buffer buf;
        Score->SetText(NumberFormat::Grouped(static_cast<long long>(points), buf));
    }
}

void GameVideo::Describe(Engine::TypeInfo<GameVideo>& t) {
    t.Field("Hero", &GameVideo::Hero)
        .Field("HeroSway", &GameVideo::HeroSway)
        .Field("HeroSpeed", &GameVideo::HeroSpeed)
        .Field("Movers", &GameVideo::Movers)
        .Field("MoverVelocity", &GameVideo::MoverVelocity)
        .Field("Area", &GameVideo::Area)
        .Field("Score", &GameVideo::Score)
        .Field("PointsPerSecond", &GameVideo::PointsPerSecond);
}
