#pragma once
#include <cstdint>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"

// The food shop: packs that refill the food level. Food is never refused, even on credit.
class Food : public Engine::MonoBehaviour {
public:
    std::vector<std::int32_t> FoodPrice;  // by pack index
    std::vector<std::int32_t> EatPlus;    // food points, by the same index

    void BuyFood(int FoodPack);

    static void Describe(Engine::TypeInfo<Food>& t);
};
