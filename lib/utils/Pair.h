#pragma once
#include "engine/TypeRegistry.h"

namespace KestovaLib::Utils {

// A key and its value, set in scene data; a list of them serves as a small dictionary (see the
// key lookups of the collection extensions).
template <class T1, class T2>
struct Pair {
    T1 Key{};
    T2 Value{};

    static void Describe(Engine::RecordInfo<Pair>& r) {
        r.Field("Key", &Pair::Key).Field("Value", &Pair::Value);
    }
};

}  // namespace KestovaLib::Utils
