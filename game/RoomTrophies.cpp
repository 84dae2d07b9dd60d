#include "game/RoomTrophies.h"

#include <array>

#include "game/BusinessSettings.h"
#include "game/CarStore.h"

namespace {
void Show(Engine::GameObject* o, bool shown) {
    if (o && o->ActiveSelf() != shown) o->SetActive(shown);
}
}  // namespace

void RoomTrophies::Update() {
    const std::array<std::int32_t, 7> cars = {CarStore::Mitsubi,    CarStore::Suparu, CarStore::BNW,
                                              CarStore::Luxus,      CarStore::Tesle,  CarStore::RollRoyale,
                                              CarStore::Lamborginza};
    int best = -1;
    for (int i = 0; i < static_cast<int>(cars.size()); ++i)
        if (cars[static_cast<std::size_t>(i)] == 1) best = i;
    for (std::size_t i = 0; i < Cars.size(); ++i) Show(Cars[i], static_cast<int>(i) == best);
    const std::array<std::int32_t, 3> owned = {BusinessSettings::CupOwned, BusinessSettings::HatOwned,
                                               BusinessSettings::ClothingOwned};
    for (std::size_t i = 0; i < Businesses.size() && i < owned.size(); ++i)
        Show(Businesses[i], owned[i] == 1);
}

void RoomTrophies::Describe(Engine::TypeInfo<RoomTrophies>& t) {
    t.Field("Cars", &RoomTrophies::Cars).Field("Businesses", &RoomTrophies::Businesses);
}
