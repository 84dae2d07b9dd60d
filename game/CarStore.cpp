#include "game/CarStore.h"

#include "engine/PrefStore.h"
#include "game/Purchase.h"
#include "game/SavedKeys.h"

const std::array<CarStore::Car, CarStore::kCars>& CarStore::Cars() {
    static const std::array<Car, kCars> cars = {{{&Mitsubi, SavedKeys::Mitsubi},
                                                 {&Suparu, SavedKeys::Suparu},
                                                 {&BNW, SavedKeys::BNW},
                                                 {&Luxus, SavedKeys::Luxus},
                                                 {&Tesle, SavedKeys::Tesle},
                                                 {&RollRoyale, SavedKeys::RollRoyale},
                                                 {&Lamborginza, SavedKeys::Lamborginza}}};
    return cars;
}

void CarStore::Start() {
    for (const Car& car : Cars()) *car.flag = SavedKeys::LoadInt(car.key);
}

void CarStore::BuyCar(int SelectedCar) {
    // A control that names no car of the price list buys nothing and says nothing.
    if (SelectedCar < 0 || static_cast<std::size_t>(SelectedCar) >= CarPrice.size()) return;
    const std::int32_t price = CarPrice[static_cast<std::size_t>(SelectedCar)];
    // A price beyond the seven cars is asked for but buys nothing.
    if (static_cast<std::size_t>(SelectedCar) >= kCars) {
        Purchase::CanPay(price);
        return;
    }
    // The owned flag is not looked at: an owned car's button is hidden.
    const Car& car = Cars()[static_cast<std::size_t>(SelectedCar)];
    Purchase::Buy(price, [&car] {
        *car.flag = 1;
        Engine::PlayerPrefs::SetInt(car.key, 1);
    });
}

void CarStore::Update() {
    for (std::size_t i = 0; i < kCars; ++i)
        if (BuyButtons[i]) BuyButtons[i]->SetActive(*Cars()[i].flag != 1);
}

void CarStore::Describe(Engine::TypeInfo<CarStore>& t) {
    t.Field("CarPrice", &CarStore::CarPrice, kCars)
        .Field("BuyButtons", &CarStore::BuyButtons, kCars)
        .Operation("BuyCar", &CarStore::BuyCar)
        .Static("Mitsubi", &Mitsubi)
        .Static("Suparu", &Suparu)
        .Static("BNW", &BNW)
        .Static("Luxus", &Luxus)
        .Static("Tesle", &Tesle)
        .Static("RollRoyale", &RollRoyale)
        .Static("Lamborginza", &Lamborginza);
}
