#include "game/Food.h"

#include "game/GameMath.h"
#include "game/Main.h"
#include "game/Purchase.h"

void Food::BuyFood(int FoodPack) {
    // A control that names no pack of both lists buys nothing.
    if (FoodPack < 0) return;
    const auto i = static_cast<std::size_t>(FoodPack);
    if (i >= FoodPrice.size() || i >= EatPlus.size()) return;
    // Sold on credit: the money may go below zero. Food beyond 100 is cut by the main scene.
    const std::int32_t points = EatPlus[i];
    Purchase::Buy(
        FoodPrice[i], [points] { Main::Food = GameMath::Add(Main::Food, points); }, Purchase::Terms::Credit);
}

void Food::Describe(Engine::TypeInfo<Food>& t) {
    t.Field("FoodPrice", &Food::FoodPrice, 1)
        .Field("EatPlus", &Food::EatPlus, 1)
        .Operation("BuyFood", &Food::BuyFood);
}
