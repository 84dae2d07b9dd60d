#pragma once
#include <cstdint>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"

// The promotion shop: four packs that bring a random number of new followers.
class Promotion : public Engine::MonoBehaviour {
public:
    static constexpr std::size_t kPacks = 4;

    std::vector<std::int32_t> PromotionPrice;  // by pack number

    void Promote(int PackNumber);

    static void Describe(Engine::TypeInfo<Promotion>& t);
};
