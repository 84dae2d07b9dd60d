#pragma once
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/Random.h"
#include "engine/TypeRegistry.h"

namespace Game::Scripts::Utils {

struct RandomUtils {
    // One of the enumeration's declared constants, each as likely; the constants are those the
    // type registry describes, in their declared order.
    template <class T>
    requires std::is_enum_v<T>
    static T GetRandomEnum() {
        const Engine::EnumDesc* d = Engine::EnumTraits<T>::desc;
        if (!d)
            throw std::logic_error(
                "GetRandomEnum: the enumeration was never registered with the type registry");
        if (d->constants.empty())
            throw std::out_of_range("GetRandomEnum: " + d->name + " declares no constants");
        const int i = Engine::Random::Range(0, static_cast<int>(d->constants.size()));
        return static_cast<T>(d->constants[static_cast<std::size_t>(i)].second);
    }
};

}  // namespace Game::Scripts::Utils
