#include "game/CarStore.h"
#include "game/CareerStats.h"

#include "engine/PrefStore.h"
#include "game/ActionLog.h"
#include "game/GameMath.h"
#include "game/Main.h"
#include "game/SavedKeys.h"

const std::array<CarStore::Car, CarStore::kCars>& CarStore::Cars() {
    static const std::array<Car, kCars> cars = {{{&Mitsubi, "Mitsubi"},
                                                 {&Suparu, "Suparu"},
                                                 {&BNW, "BNW"},
                                                 {&Luxus, "Luxus"},
                                                 {&Tesle, "Tesle"},
                                                 {&RollRoyale, "RollRoyale"},
                                                 {&Lamborginza, "Lamborginza"}}};
    return cars;
}

void CarStore::Start() {
    for (const Car& car : Cars()) *car.flag = SavedKeys::LoadInt(car.key);
}

void CarStore::BuyCar(int SelectedCar) {
    // A control that names no car of the price list buys nothing and says nothing.
    if (SelectedCar < 0 || static_cast<std::size_t>(SelectedCar) >= CarPrice.size()) return;
    const std::int32_t price = CarPrice[static_cast<std::size_t>(SelectedCar)];
    if (Main::Money < price) {
        ActionLog::Code = 2;
        return;
    }
    // The owned flag is not looked at: an owned car's button is hidden.
    if (static_cast<std::size_t>(SelectedCar) >= kCars) return;
    const Car& car = Cars()[static_cast<std::size_t>(SelectedCar)];
    *car.flag = 1;
    Main::Money = GameMath::Add(Main::Money, -static_cast<std::int64_t>(price));
    CareerStats::Spend(price);
    Engine::PlayerPrefs::SetInt(car.key, 1);
    Main::SaveProgress();  // the car and its price land in the store together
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
