#include "game/PhoneScript.h"

#include <string>
#include "engine/Random.h"

#include "game/GameMath.h"
#include "game/GameText.h"
#include "game/Main.h"
#include "game/NumberFormat.h"

bool PhoneScript::Target(std::int32_t followers, std::int32_t difficulty, float& target) {
    // Rates by difficulty: below the tier, and from the tier on.
    static constexpr float kRates[3][2] = {{0.1f, 0.05f}, {0.05f, 0.03f}, {0.03f, 0.01f}};
    if (difficulty < 1 || difficulty > 3) return false;
    const float rate = kRates[difficulty - 1][followers >= TierFollowers ? 1 : 0];
    target = static_cast<float>(followers) * rate * 3.0f;
    return true;
}

void PhoneScript::Update() {
    const std::int32_t n = GameMath::ToInt(Views2);
    // A small channel draws a handful of curious viewers; a big one up to twice its target.
    // Just above 100 followers the big range can be empty: the draw then gives its lower bound.
    const std::int32_t r =
        Main::Followers >= BigChannel ? Engine::Random::Range(15, n) : Engine::Random::Range(19, 49);
    Views = GameMath::Add(n, r);
    Target(Main::Followers, Main::Difficult, Views2);

    NumberFormat::Buffer buf;
    if (_views) _views->SetText(NumberFormat::Fitted(static_cast<long long>(Views), buf));
    // The channel name is the player's own text: never read as markup.
    if (_chanelName) _chanelName->SetLiteralText(Main::ChanelName);
    if (_chanelLive) {
        _liveTitle.assign(Main::ChanelName);
        static const GameText::Key kKey{"stream.live_now_suffix"};
        _liveTitle.append(GameText::Get(kKey, LiveSuffix));
        _chanelLive->SetLiteralText(_liveTitle);
    }
}

void PhoneScript::Describe(Engine::TypeInfo<PhoneScript>& t) {
    t.Field("Views2", &PhoneScript::Views2)
        .Field("_views", &PhoneScript::_views)
        .Field("_chanelName", &PhoneScript::_chanelName)
        .Field("_chanelLive", &PhoneScript::_chanelLive)
        .Static("Views", &Views);
}
