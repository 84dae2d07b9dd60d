#pragma once
#include <cstdint>

#include "engine/PrefStore.h"

// How every owner reads its saved ints: the key's value, or the default for a game that never
// wrote it (0 unless the owner says otherwise).
namespace SavedKeys {
inline std::int32_t LoadInt(const char* key, std::int32_t fallback = 0) {
    return Engine::PlayerPrefs::HasKey(key) ? Engine::PlayerPrefs::GetInt(key) : fallback;
}
}  // namespace SavedKeys
