#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/SaveStore.h"

namespace Engine {

// The player's saved values: a typed map from key to 32-bit int or string. Reads see writes at
// once (an in-memory map); Commit() hands everything changed since the last commit to the save
// store in one write, so a frame's writes land together or not at all. Without a save store
// nothing outlives the process.
class PrefStore {
public:
    using Value = PrefValue;
    using SaveProblem = Engine::SaveProblem;

    PrefStore() = default;
    explicit PrefStore(std::unique_ptr<SaveStore> disk);
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    bool HasKey(std::string_view key) const;
    // Which kind the stored value is: a key that a foreign tool wrote with the other kind reads
    // as missing to an owner that checks.
    bool HasInt(std::string_view key) const;
    bool HasString(std::string_view key) const;
    // Reading an int key as a string, or the reverse, gives the default.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, std::int32_t value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteAll();

    bool HasChanges() const { return _cleared || !_dirty.empty(); }
    // One write with every change since the last commit; nothing when there is none.
    // Returns false (and the store logs one error line) when the disk refused; the changes stay
    // pending.
    bool Commit();
    // The next commit is synced to the disk, so it survives a power loss and not only a crash
    // (the player's explicit save, the day change). Other commits may lose the latest frames then.
    void SyncNextCommit() { _syncNext = true; }
    bool SyncPending() const { return _syncNext; }

    SaveProblem Problem() const { return _disk ? _disk->Problem() : SaveProblem::None; }
    // Whether saves live in a browser's storage rather than in a file on a disk (the notices
    // then speak of the browser's storage).
    bool InBrowser() const { return _disk && _disk->InBrowser(); }

    const PrefMap& All() const { return _values; }

private:
    void MarkDirty(PrefMap::value_type& entry);
    void PutDirtyInKeyOrder();
    PrefMap::iterator Find(std::string_view key);
    PrefMap::const_iterator Find(std::string_view key) const;
    PrefMap::iterator Insert(std::string_view key, PrefValue value);

    std::unique_ptr<SaveStore> _disk;
    PrefMap _values;
    // The same entries by key, hashed: the game reads and sets keys every frame, and a frame that
    // sets thousands of them stays linear. Its views are the map's own keys, which never move.
    std::unordered_map<std::string_view, PrefMap::iterator> _index;
    // Keys changed since the last commit, as the map's own entries: a list that keeps its room, so
    // a frame's saves allocate nothing once the keys exist.
    std::vector<PrefMap::value_type*> _dirty;
    bool _cleared = false;
    bool _syncNext = false;
};

// The game's view of the store, as the game engine offers it: static calls on the running store.
class PlayerPrefs {
public:
    static bool HasKey(std::string_view key);
    static bool HasInt(std::string_view key);
    static bool HasString(std::string_view key);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteAll();

    static void Attach(PrefStore* store) { _store = store; }
    static PrefStore* Store() { return _store; }

private:
    static PrefStore& Get();
    static inline PrefStore* _store = nullptr;
};

}  // namespace Engine
