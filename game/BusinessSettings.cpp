#include "game/BusinessSettings.h"
#include "game/CareerStats.h"

#include <algorithm>
#include <string>

#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "game/DayPlanner.h"
#include "game/GameMath.h"
#include "game/GameText.h"
#include "game/Main.h"
#include "game/NumberFormat.h"
#include "game/Purchase.h"
#include "game/SavedKeys.h"
#include "game/TapFeedback.h"

using Engine::PlayerPrefs;

namespace {
const GameText::Key kInStock{"business.in_stock"};
const GameText::Key kOutOfStock{"business.out_of_stock"};
}  // namespace

void BusinessSettings::Start() {
    BusinessBalance = SavedKeys::LoadInt(SavedKeys::BusinessBalance);
    CupOwned = SavedKeys::LoadInt(SavedKeys::CupOwned);
    HatOwned = SavedKeys::LoadInt(SavedKeys::HatOwned);
    ClothingOwned = SavedKeys::LoadInt(SavedKeys::ClothingOwned);
}

void BusinessSettings::NextDayBusiness() {
    // One draw per owned business, in this order, so a seed gives the same days.
    if (CupOwned == 1) BusinessBalance = GameMath::Add(BusinessBalance, Engine::Random::Range(0, 700));
    if (HatOwned == 1) BusinessBalance = GameMath::Add(BusinessBalance, Engine::Random::Range(1000, 6000));
    if (ClothingOwned == 1)
        BusinessBalance = GameMath::Add(BusinessBalance, Engine::Random::Range(5000, 20000));
    PlayerPrefs::SetInt(SavedKeys::BusinessBalance, BusinessBalance);
    PlayerPrefs::SetInt(SavedKeys::CupOwned, CupOwned);
    PlayerPrefs::SetInt(SavedKeys::HatOwned, HatOwned);
    PlayerPrefs::SetInt(SavedKeys::ClothingOwned, ClothingOwned);
}

void BusinessSettings::GetMoney() {
    // A full wallet takes what fits; the rest of the takings waits here, and the player is told.
    const std::int64_t paid = std::min<std::int64_t>(BusinessBalance, GameMath::Room(Main::Money));
    if (paid < BusinessBalance) {
        if (TapFeedback* feedback = TapFeedback::Instance()) feedback->ShowNoteKey("feedback.wallet_full");
    }
    if (paid <= 0) return;
    Main::Money = GameMath::Add(Main::Money, paid);
    DayPlanner::CountIncome(paid);
    CareerStats::Earn(MoneySource::Business, paid);
    BusinessBalance = GameMath::Add(BusinessBalance, -paid);
    // The takings are paid once: the emptied balance is kept with the money it became.
    PlayerPrefs::SetInt(SavedKeys::BusinessBalance, BusinessBalance);
    Main::SaveProgress();
}

void BusinessSettings::BuyStaff(int SelectedStuff) {
    std::int32_t* flag = nullptr;
    std::int32_t price = 0;
    switch (SelectedStuff) {
        case 1:
            flag = &CupOwned, price = CupPrice;
            break;
        case 2:
            flag = &HatOwned, price = HatPrice;
            break;
        case 3:
            flag = &ClothingOwned, price = ClothingPrice;
            break;
        default:
            return;
    }
    // The business is kept with the money it cost, not only at the next day step.
    Purchase::Buy(price, [flag] {
        *flag = 1;
        PlayerPrefs::SetInt(SavedKeys::CupOwned, CupOwned);
        PlayerPrefs::SetInt(SavedKeys::HatOwned, HatOwned);
        PlayerPrefs::SetInt(SavedKeys::ClothingOwned, ClothingOwned);
    });
}

void BusinessSettings::Update() {
    if (Information[0]) Information[0]->SetLiteralText(Main::ChanelName);  // the player's own text
    if (Information[1]) {
        NumberFormat::Buffer buf;
        Information[1]->SetText(NumberFormat::FittedDollars(static_cast<long long>(BusinessBalance), buf));
    }
    if (CollectLook) {
        const float alpha = BusinessBalance > 0 ? 1.0f : CollectDimmed;
        if (CollectLook->alpha != alpha) CollectLook->alpha = alpha;
    }
    const std::int32_t owned[3] = {CupOwned, HatOwned, ClothingOwned};
    for (std::size_t i = 0; i < 3; ++i) {
        const bool inStock = owned[i] >= 1;
        if (Information[i + 2])
            Information[i + 2]->SetText(inStock ? GameText::Get(kInStock, "In Stock")
                                                : GameText::Get(kOutOfStock, "Out of stock"));
        if (BuyButtons[i]) BuyButtons[i]->SetActive(!inStock);
    }
}

void BusinessSettings::Describe(Engine::TypeInfo<BusinessSettings>& t) {
    t.Field("Information", &BusinessSettings::Information, 5)
        .Field("BuyButtons", &BusinessSettings::BuyButtons, 3)
        .Field("CollectLook", &BusinessSettings::CollectLook)
        .Field("CollectDimmed", &BusinessSettings::CollectDimmed)
        .Operation("NextDayBusiness", &BusinessSettings::NextDayBusiness)
        .Operation("GetMoney", &BusinessSettings::GetMoney)
        .Operation("BuyStaff", &BusinessSettings::BuyStaff)
        .Static("BusinessBalance", &BusinessBalance)
        .Static("CupOwned", &CupOwned)
        .Static("HatOwned", &HatOwned)
        .Static("ClothingOwned", &ClothingOwned);
}
