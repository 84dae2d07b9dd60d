#include "game/SkinChanger.h"

#include "engine/PrefStore.h"
#include "game/ActionLog.h"
#include "game/GameMath.h"
#include "game/Main.h"
#include "game/SavedKeys.h"

void SkinChanger::Start() { CurrentSkin = SavedKeys::LoadInt("CurrentSkin"); }

void SkinChanger::Buy(int SkinNumber) {
    std::int32_t price = 0;
    if (SkinNumber == 1)
        price = Skin1Price;
    else if (SkinNumber == 2)
        price = Skin2Price;
    else
        return;
    // Only the outfit worn is kept: putting one on again costs its price again.
    if (Main::Money >= price) {
        Main::Money = GameMath::Add(Main::Money, -price);
        CurrentSkin = SkinNumber;
        Engine::PlayerPrefs::SetInt("CurrentSkin", CurrentSkin);
        Main::SaveProgress();  // the outfit and its price land in the store together
    } else {
        ActionLog::Code = 2;
    }
}

void SkinChanger::Update() {
    for (std::size_t k = 0; k < 3; ++k)
        if (Skins[k]) Skins[k]->SetActive(CurrentSkin == static_cast<std::int32_t>(k));
}

void SkinChanger::Describe(Engine::TypeInfo<SkinChanger>& t) {
    t.Field("Skins", &SkinChanger::Skins, 3)
        .Operation("Buy", &SkinChanger::Buy)
        .Static("CurrentSkin", &CurrentSkin);
}
