#pragma once
#include <cstdint>

#include "engine/PrefStore.h"

// How the economy's owners read their saved ints: the key's value, or 0 for a game that never
// wrote it.
namespace SavedKeys {
inline std::int32_t LoadInt(const char* key) {
    return Engine::PlayerPrefs::HasKey(key) ? Engine::PlayerPrefs::GetInt(key) : 0;
}
}  // namespace SavedKeys
