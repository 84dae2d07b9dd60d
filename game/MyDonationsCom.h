#pragma once
#include <cstdint>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

// The donation account: viewers donate a share of each counted stream's audience; the player
// withdraws the balance from $100 on, less a 20 % commission.
class MyDonationsCom : public Engine::MonoBehaviour {
public:
    static inline std::int32_t Balance = 0;      // donated and not yet withdrawn, in dollars
    static inline std::int32_t MoneyEarned = 0;  // donated in total, before commission
    static inline std::int32_t Streams = 0;      // streams counted

    static constexpr std::int32_t MinWithdrawal = 100;

    std::vector<Engine::Text*> Information;  // 0 balance, 1 followers, 2 money earned, 3 streams
    Engine::Button* GetMoneyButton = nullptr;

    void Stream();
    void GetMoney();

    static void Describe(Engine::TypeInfo<MyDonationsCom>& t);

protected:
    void Start() override;
    void Update() override;

private:
    float Donations = 0;  // what the next counted stream credits, as of the last frame
    float Commision = 0;  // what a withdrawal keeps back, as of the last frame
};
