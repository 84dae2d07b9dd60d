#include "game/SkinChanger.h"

#include "engine/PrefStore.h"
#include "game/Purchase.h"
#include "game/SavedKeys.h"

void SkinChanger::Start() { CurrentSkin = SavedKeys::LoadInt(SavedKeys::CurrentSkin); }

void SkinChanger::Buy(int SkinNumber) {
    std::int32_t price = 0;
    if (SkinNumber == 1)
        price = Skin1Price;
    else if (SkinNumber == 2)
        price = Skin2Price;
    else
        return;
    // The outfit worn is already on: nothing to buy. Changing to the other one costs its price.
    if (SkinNumber == CurrentSkin) return;
    Purchase::Buy(price, [SkinNumber] {
        CurrentSkin = SkinNumber;
        Engine::PlayerPrefs::SetInt(SavedKeys::CurrentSkin, CurrentSkin);
    });
}

void SkinChanger::Update() {
    for (std::size_t k = 0; k < 3; ++k)
        if (Skins[k]) Skins[k]->SetActive(CurrentSkin == static_cast<std::int32_t>(k));
    for (std::size_t k = 0; k < StreamSkins.size(); ++k)
        if (StreamSkins[k]) StreamSkins[k]->SetActive(CurrentSkin == static_cast<std::int32_t>(k));
    for (std::size_t i = 0; i < 2; ++i) {
        const bool worn = CurrentSkin == static_cast<std::int32_t>(i + 1);
        if (i < BuyButtons.size() && BuyButtons[i]) BuyButtons[i]->SetActive(!worn);
        if (i < WornMarks.size() && WornMarks[i]) WornMarks[i]->SetActive(worn);
    }
}

void SkinChanger::Describe(Engine::TypeInfo<SkinChanger>& t) {
    t.Field("Skins", &SkinChanger::Skins, 3)
        .Field("StreamSkins", &SkinChanger::StreamSkins)
        .Field("BuyButtons", &SkinChanger::BuyButtons)
        .Field("WornMarks", &SkinChanger::WornMarks)
        .Operation("Buy", &SkinChanger::Buy)
        .Static("CurrentSkin", &CurrentSkin);
}
