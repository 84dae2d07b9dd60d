// What every store keeps in memory, whatever its disk: the typed map, what changed since the last
// commit, and the erase of a new game; and the game's static view of the running store. The SQLite
// store and the browser's store share it.
#include <algorithm>

#include "engine/PrefStore.h"

namespace Engine {

bool PrefStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

bool PrefStore::HasInt(std::string_view key) const {
    auto it = _values.find(key);
    return it != _values.end() && std::holds_alternative<std::int32_t>(it->second);
}

bool PrefStore::HasString(std::string_view key) const {
    auto it = _values.find(key);
    return it != _values.end() && std::holds_alternative<std::string>(it->second);
}

std::int32_t PrefStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : defaultValue;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = _values.find(key);
    const std::string* v = it == _values.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

void PrefStore::SetInt(std::string_view key, std::int32_t value) {
    auto it = _values.find(key);
    if (it == _values.end()) {
        it = _values.emplace(std::string(key), value).first;
    } else if (const auto* old = std::get_if<std::int32_t>(&it->second); old && *old == value) {
        return;  // the game saves unchanged values all the time; that is no change to write
    } else {
        it->second = value;
    }
    MarkDirty(it->first);
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
    auto it = _values.find(key);
    if (it == _values.end()) {
        it = _values.emplace(std::string(key), std::string(value)).first;
    } else if (auto* old = std::get_if<std::string>(&it->second)) {
        if (*old == value) return;
        old->assign(value);
    } else {
        it->second = std::string(value);
    }
    MarkDirty(it->first);
}

void PrefStore::MarkDirty(const std::string& key) {
    // The map's nodes never move, so its keys stand for themselves until the map is cleared.
    if (std::find(_dirty.begin(), _dirty.end(), &key) == _dirty.end()) _dirty.push_back(&key);
}

void PrefStore::DeleteAll() {
    _values.clear();
    _dirty.clear();
    _cleared = true;
}

PrefStore& PlayerPrefs::Get() {
    if (!_store) {
        // A game started without a store (a test, a tool) still runs; nothing outlives the process.
        static PrefStore fallback(":memory:");
        _store = &fallback;
    }
    return *_store;
}

bool PlayerPrefs::HasKey(std::string_view key) { return Get().HasKey(key); }
bool PlayerPrefs::HasInt(std::string_view key) { return Get().HasInt(key); }
bool PlayerPrefs::HasString(std::string_view key) { return Get().HasString(key); }
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Get().GetInt(key, defaultValue); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Get().GetString(key, defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, int value) { Get().SetInt(key, value); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Get().SetString(key, value); }
void PlayerPrefs::DeleteAll() { Get().DeleteAll(); }

}  // namespace Engine
