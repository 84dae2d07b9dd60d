#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/TypeRegistry.h"

// The car dealer: seven cars, each sold once. A bought car stays owned (saved at once) and its
// buy button goes away.
class CarStore : public Engine::MonoBehaviour {
public:
    // 1 when owned; each saved under its own name.
    static inline std::int32_t Mitsubi = 0;
    static inline std::int32_t Suparu = 0;
    static inline std::int32_t BNW = 0;
    static inline std::int32_t Luxus = 0;
    static inline std::int32_t Tesle = 0;
    static inline std::int32_t RollRoyale = 0;
    static inline std::int32_t Lamborginza = 0;

    static constexpr std::size_t kCars = 7;

    std::vector<std::int32_t> CarPrice;           // by car index
    std::vector<Engine::GameObject*> BuyButtons;  // by car index

    void BuyCar(int SelectedCar);

    static void Describe(Engine::TypeInfo<CarStore>& t);

protected:
    void Start() override;
    void Update() override;

private:
    struct Car {
        std::int32_t* flag;
        const char* key;
    };
    static const std::array<Car, kCars>& Cars();
};
