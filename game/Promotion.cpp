#include "game/Promotion.h"

#include "engine/Random.h"
#include "game/GameMath.h"
#include "game/Main.h"
#include "game/Purchase.h"

namespace {
// New followers per pack: at least the first, less than the second.
constexpr std::int32_t kGain[Promotion::kPacks][2] = {
    {200, 1000}, {2000, 10000}, {20000, 100000}, {200000, 1000000}};
}  // namespace

void Promotion::Promote(int PackNumber) {
    // A control that names no pack of the price list buys nothing and says nothing.
    if (PackNumber < 0 || static_cast<std::size_t>(PackNumber) >= PromotionPrice.size()) return;
    const auto i = static_cast<std::size_t>(PackNumber);
    // A price beyond the four packs is taken and brings no one.
    Purchase::Buy(PromotionPrice[i], [i] {
        if (i < kPacks)
            Main::Followers = GameMath::Add(Main::Followers, Engine::Random::Range(kGain[i][0], kGain[i][1]));
    });
}

void Promotion::Describe(Engine::TypeInfo<Promotion>& t) {
    t.Field("PromotionPrice", &Promotion::PromotionPrice, kPacks).Operation("Promote", &Promotion::Promote);
}
