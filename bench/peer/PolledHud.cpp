#include "bench/peer/PolledHud.h"

#include "engine/TypeRegistry.h"
#include "game/NumberFormat.h"

namespace Bench {

void PolledHud::Update() {
    ++Money;
    NumberFormat::Buffer buf;
    for (std::size_t i = 0; i < Labels.size(); ++i)
        if (Labels[i])
            Labels[i]->SetText(
                NumberFormat::Dollars(static_cast<long long>(Money) + static_cast<long long>(i), buf));
}

void PolledHud::Describe(Engine::TypeInfo<PolledHud>& t) {
    t.Field("Labels", &PolledHud::Labels).Field("Money", &PolledHud::Money);
}

void PolledHud::Register() { Engine::TypeRegistry::Register<PolledHud>("PolledHud"); }

}  // namespace Bench
