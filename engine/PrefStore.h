#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

// The player's saved values: a typed map from key to 32-bit int or string, backed by SQLite.
// Reads see writes at once (an in-memory map); Commit() writes everything changed since the last
// commit in one transaction, so a frame's writes land together or not at all.
class PrefStore {
public:
    using Value = std::variant<std::int32_t, std::string>;

    // ":memory:" keeps nothing on disk. A file that is not a readable store is moved aside (never
    // deleted), one error line names both paths, and the store starts empty.
    // A store it cannot write (a read-only file or folder, a full disk, a path that is a folder or
    // a pipe) still loads what it can read; Problem() then says why progress is not being saved.
    explicit PrefStore(std::string path);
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
    // One transaction with every change since the last commit; nothing when there is none.
    // Returns false (and logs one error line) when the disk refused; the changes stay pending.
    bool Commit();
    // The next commit is synced to the disk, so it survives a power loss and not only a crash
    // (the player's explicit save, the day change). Other commits may lose the latest frames then.
    void SyncNextCommit() { _syncNext = true; }
    bool SyncPending() const { return _syncNext; }

    // Why progress is not reaching the disk right now: from the start, or since a commit failed
    // (until one succeeds again).
    enum class SaveProblem { None, ReadOnly, DiskFull, NotAFile, CannotWrite };
    SaveProblem Problem() const { return _problem; }
    // Whether saves live in a browser's storage rather than in a file on a disk (the notices
    // then speak of the browser's storage).
    static bool InBrowser();

    const std::map<std::string, Value, std::less<>>& All() const { return _values; }
    const std::string& Path() const { return _path; }

    // $XDG_DATA_HOME/streamer-career/prefs.sqlite3, else ~/.local/share/streamer-career/prefs.sqlite3.
    // The app passes the environment in; nothing below the app reads it.
    static std::string DefaultPath(const char* xdgDataHome, const char* home);

private:
    // Damaged: the file is there but is not a store of ours; Failed: it could not be opened at all.
    // ReadOnly: the file was read but cannot be written.
    enum class OpenResult { Ok, Damaged, Failed, ReadOnly };

    void OpenOrRecover();
    OpenResult OpenFile(std::string& why);
    OpenResult OpenReadOnly(std::string& why);
    OpenResult ReadStore(std::string& why, bool& fresh);
    bool OpenMemory(std::string& why);
    OpenResult Load(std::string& why);
    bool Prepare(std::string& why);
    bool SetUpWriting(std::string& why);
    bool WriteChanges(std::string& why);
    void Close();
    bool ProbeWrite(std::string& why);
    void NoteTrouble(int err, int sqliteRc);

    std::string _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _clear = nullptr;
    std::map<std::string, Value, std::less<>> _values;
    // Keys changed since the last commit, as the map's own keys: a list that keeps its room, so
    // a frame's saves allocate nothing once the keys exist.
    std::vector<const std::string*> _dirty;
    void MarkDirty(const std::string& key);
    bool _cleared = false;
    bool _syncNext = false;
    bool _writable = false;  // WAL, table and statements are set up on the file
    bool _onDisk = false;    // a file is open, not the in-memory stand-in
    bool _failing = false;   // the last commit failed: its error line is written, the next ones are not
    SaveProblem _problem = SaveProblem::None;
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
