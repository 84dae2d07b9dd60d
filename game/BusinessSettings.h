#pragma once
#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

// The businesses page: a cup, a hat and a clothing business. Each one owned earns a random sum
// once a day into the business balance, which the player collects into the main money.
class BusinessSettings : public Engine::MonoBehaviour {
public:
    // Saved under their own names: all four by the day step, the balance again when it is
    // collected, and the owned flags together with the money that bought them.
    static inline std::int32_t BusinessBalance = 0;
    static inline std::int32_t CupOwned = 0;
    static inline std::int32_t HatOwned = 0;
    static inline std::int32_t ClothingOwned = 0;

    static constexpr std::int32_t CupPrice = 10000;
    static constexpr std::int32_t HatPrice = 100000;
    static constexpr std::int32_t ClothingPrice = 500000;

    // 0 channel name, 1 balance, 2..4 the cup, hat and clothing business's stock.
    std::vector<Engine::Text*> Information;
    // The cup, hat and clothing business's buy buttons.
    std::vector<Engine::GameObject*> BuyButtons;

    // The Collect control looks spent while no takings wait; a tap on it still says so.
    Engine::CanvasGroup* CollectLook = nullptr;
    float CollectDimmed = 0.45f;

    void NextDayBusiness();
    void GetMoney();
    void BuyStaff(int SelectedStuff);

    static void Describe(Engine::TypeInfo<BusinessSettings>& t);

protected:
    void Start() override;
    void Update() override;
};
