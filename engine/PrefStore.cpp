// What every store keeps in memory, whatever its disk: the typed map, what changed since the last
// commit, and the erase of a new game; the frame's commit rule; and the game's static view of the
// running store. Where the bytes go is the save store's business (a backend).
#include "engine/PrefStore.h"

#include <algorithm>
#include <utility>

namespace Engine {

PrefStore::PrefStore(std::unique_ptr<SaveStore> disk) : _disk(std::move(disk)) {
    if (_disk) _values = _disk->Load();
    _index.reserve(_values.size());
    for (auto it = _values.begin(); it != _values.end(); ++it) _index.emplace(it->first, it);
}

PrefMap::iterator PrefStore::Find(std::string_view key) {
    auto it = _index.find(key);
    return it == _index.end() ? _values.end() : it->second;
}

PrefMap::const_iterator PrefStore::Find(std::string_view key) const {
    auto it = _index.find(key);
    return it == _index.end() ? _values.end() : PrefMap::const_iterator(it->second);
}

PrefMap::iterator PrefStore::Insert(std::string_view key, PrefValue value) {
    auto it = _values.emplace(std::string(key), PrefSlot{std::move(value)}).first;
    _index.emplace(it->first, it);
    return it;
}

PrefStore::~PrefStore() { Commit(); }

bool PrefStore::HasKey(std::string_view key) const { return Find(key) != _values.end(); }

bool PrefStore::HasInt(std::string_view key) const {
    auto it = Find(key);
    return it != _values.end() && std::holds_alternative<std::int32_t>(it->second.value);
}

bool PrefStore::HasString(std::string_view key) const {
    auto it = Find(key);
    return it != _values.end() && std::holds_alternative<std::string>(it->second.value);
}

std::int32_t PrefStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = Find(key);
    if (it == _values.end()) return defaultValue;
    const auto* v = std::get_if<std::int32_t>(&it->second.value);
    return v ? *v : defaultValue;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = Find(key);
    const std::string* v = it == _values.end() ? nullptr : std::get_if<std::string>(&it->second.value);
    return v ? *v : std::string(defaultValue);
}

void PrefStore::SetInt(std::string_view key, std::int32_t value) {
    auto it = Find(key);
    if (it == _values.end()) {
        it = Insert(key, value);
    } else if (const auto* old = std::get_if<std::int32_t>(&it->second.value); old && *old == value) {
        return;  // the game saves unchanged values all the time; that is no change to write
    } else {
        it->second.value = value;
    }
    MarkDirty(*it);
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
    auto it = Find(key);
    if (it == _values.end()) {
        it = Insert(key, std::string(value));
    } else if (auto* old = std::get_if<std::string>(&it->second.value)) {
        if (*old == value) return;
        old->assign(value);
    } else {
        it->second.value = std::string(value);
    }
    MarkDirty(*it);
}

void PrefStore::MarkDirty(PrefMap::value_type& entry) {
    // The map's nodes never move, so an entry stands for itself until the map is cleared; its own
    // mark says whether it is listed already.
    if (entry.second.dirty) return;
    entry.second.dirty = true;
    _dirty.push_back(&entry);
}

void PrefStore::DeleteAll() {
    _index.clear();
    _values.clear();
    _dirty.clear();
    _cleared = true;
}

void PrefStore::PutDirtyInKeyOrder() {
    // Written in key order, as they always were. When a good share of the map changed, one walk of
    // the map (already in order) beats sorting the list.
    if (_dirty.size() < 2) return;
    if (_dirty.size() * 8 >= _values.size()) {
        _dirty.clear();  // keeps its room
        for (auto& entry : _values)
            if (entry.second.dirty) _dirty.push_back(&entry);
    } else {
        std::sort(_dirty.begin(), _dirty.end(),
                  [](const auto* a, const auto* b) { return a->first < b->first; });
    }
}

bool PrefStore::Commit() {
    if (!HasChanges()) {
        if (_syncNext && _disk) _disk->Sync();
        _syncNext = false;
        return true;
    }
    if (_disk) {
        PutDirtyInKeyOrder();
        if (!_disk->Write(SaveChanges{_values, _dirty, _cleared, _syncNext})) return false;
    }
    for (auto* entry : _dirty) entry->second.dirty = false;
    _dirty.clear();
    _cleared = false;
    _syncNext = false;
    return true;
}

PrefStore& PlayerPrefs::Get() {
    if (!_store) {
        // A game started without a store (a test, a tool) still runs; nothing outlives the process.
        static PrefStore fallback;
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
