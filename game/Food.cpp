#include "game/Food.h"
#include "game/CareerStats.h"

#include "game/GameMath.h"
#include "game/Main.h"

void Food::BuyFood(int FoodPack) {
    // A control that names no pack of both lists buys nothing.
    if (FoodPack < 0) return;
    const auto i = static_cast<std::size_t>(FoodPack);
    if (i >= FoodPrice.size() || i >= EatPlus.size()) return;
    // No money check: the money may go below zero. Food beyond 100 is cut by the main scene.
    Main::Food = GameMath::Add(Main::Food, EatPlus[i]);
    Main::Money = GameMath::Add(Main::Money, -static_cast<std::int64_t>(FoodPrice[i]));
    CareerStats::Spend(FoodPrice[i]);
    Main::SaveProgress();  // the meal and its price land in the store together
}

void Food::Describe(Engine::TypeInfo<Food>& t) {
    t.Field("FoodPrice", &Food::FoodPrice, 1)
        .Field("EatPlus", &Food::EatPlus, 1)
        .Operation("BuyFood", &Food::BuyFood);
}
