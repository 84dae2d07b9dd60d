#include "backends/sqlite/SqliteSaveStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>
#include <utility>

#include "engine/Log.h"
#include "engine/PrivateFile.h"

namespace Engine::Sqlite {
namespace {

constexpr const char* kMemory = ":memory:";
constexpr std::int64_t kKindInt = 0;
constexpr std::int64_t kKindString = 1;
// A second copy of the game holding the write lock should delay a frame a little, not freeze it.
constexpr int kBusyTimeoutMs = 250;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY, kind INTEGER NOT NULL CHECK (kind IN (0, 1)), ival INTEGER, sval BLOB)";

std::string ErrnoText() { return std::strerror(errno); }

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A store that SQLite cannot read as a database is the player's damaged file; anything else
// (locked, no space, no permission) is a passing trouble and the file must be left alone.
bool IsDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_FORMAT;
}

// Finalizes on every way out of a validation step.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : _db(db) {
        _rc = sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr);
        _prepared = _rc == SQLITE_OK;
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Prepared() const { return _prepared; }  // stays true while it steps
    int Step() { return _rc = sqlite3_step(_stmt); }
    int Rc() const { return _rc; }
    sqlite3_stmt* Get() const { return _stmt; }
    std::string Error() const { return sqlite3_errmsg(_db); }

private:
    sqlite3* _db;
    sqlite3_stmt* _stmt = nullptr;
    int _rc;
    bool _prepared = false;
};

bool Exec(sqlite3* db, const char* sql, std::string& why) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    why = sqlite3_errmsg(db);
    return false;
}

bool StepDone(sqlite3* db, sqlite3_stmt* stmt, std::string& why) {
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) why = sqlite3_errmsg(db);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
}

std::string ColumnBytes(sqlite3_stmt* stmt, int column) {
    const void* data = sqlite3_column_blob(stmt, column);
    int size = sqlite3_column_bytes(stmt, column);
    return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
}

// Directories we create hold only the player's data, so they are the player's only.
bool MakeParentDirs(const std::string& path, std::string& why) {
    std::size_t slash = path.find('/', 1);
    while (slash != std::string::npos) {
        std::string dir = path.substr(0, slash);
        if (!dir.empty() && dir.back() != '/' && mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
            why = "cannot create " + dir + ": " + ErrnoText();
            return false;
        }
        slash = path.find('/', slash + 1);
    }
    return true;
}

// Moves the damaged file and its WAL and shared-memory siblings to the first free
// "<path>.damaged-N", keeping the three together so the copy can still be opened for a rescue.
bool MoveAside(const std::string& path, std::string& moved, std::string& why) {
    for (int n = 1; n < 10000; ++n) {
        std::string target = path + ".damaged-" + std::to_string(n);
        if (Exists(target) || Exists(target + "-wal") || Exists(target + "-shm")) continue;
        // Never over a name someone took meanwhile (a link planted there included).
        const auto result = PrivateFile::MoveToFreeName(path, target, why);
        if (result == PrivateFile::MoveResult::Taken) continue;
        if (result == PrivateFile::MoveResult::Failed) return false;
        moved = target;
        for (const char* suffix : {"-wal", "-shm"}) {
            std::string from = path + suffix;
            if (Exists(from) &&
                PrivateFile::MoveToFreeName(from, target + suffix, why) != PrivateFile::MoveResult::Ok) {
                why = "moved " + target + " but not " + from + (why.empty() ? "" : ": " + why);
                return false;
            }
        }
        return true;
    }
    why = "no free name next to it";
    return false;
}

}  // namespace

SqliteSaveStore::SqliteSaveStore(std::string path) : _path(std::move(path)) { OpenOrRecover(); }

SqliteSaveStore::~SqliteSaveStore() { Close(); }

PrefMap SqliteSaveStore::Load() { return std::move(_loaded); }

void SqliteSaveStore::OpenOrRecover() {
    std::string why;
    if (_path != kMemory) {
        OpenResult result = OpenFile(why);
        if (result == OpenResult::Ok) return;
        if (result == OpenResult::ReadOnly) {
            // The saved game still opens, so Continue works; every commit will fail until the
            // file can be written, and this line stands for the first of them.
            _failing = true;
            Log::Error("Preference store " + _path + " cannot be written (" + why +
                       "); the saved game opens read-only and progress is not saved");
            return;
        }
        Close();
        if (result == OpenResult::Damaged) {
            std::string moved;
            if (!MoveAside(_path, moved, why)) {
                Log::Error("Preference store " + _path + " is damaged and could not be moved aside (" + why +
                           "); keeping preferences in memory only");
                _problem = SaveProblem::CannotWrite;
            } else {
                Log::Error("Preference store " + _path + " is damaged; moved it to " + moved +
                           " and started empty");
                result = OpenFile(why);
                if (result == OpenResult::Ok) return;
                Close();
                Log::Error("Preference store " + _path + " could not be created (" + why +
                           "); keeping preferences in memory only");
            }
        } else {
            Log::Error("Preference store " + _path + " could not be opened (" + why +
                       "); keeping preferences in memory only");
        }
        if (_problem == SaveProblem::None) _problem = SaveProblem::CannotWrite;
    }
    // Without even a store in memory the game still runs on the map alone; Commit then reports it.
    if (!OpenMemory(why)) {
        Close();
        Log::Error("Preference store in memory could not be created (" + why + ")");
    }
}

// What the player is told: the reason in a few words, from the system's error or SQLite's.
void SqliteSaveStore::NoteTrouble(int err, int sqliteRc) {
    if (err == 0 && _db) err = sqlite3_system_errno(_db);
    switch (err) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            _problem = SaveProblem::DiskFull;
            return;
        case EACCES:
        case EPERM:
        case EROFS:
            _problem = SaveProblem::ReadOnly;
            return;
        case EISDIR:
        case ENOTDIR:
        case ENXIO:
            _problem = SaveProblem::NotAFile;
            return;
        default:
            break;
    }
    switch (sqliteRc & 0xff) {
        case SQLITE_FULL:
            _problem = SaveProblem::DiskFull;
            return;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
            _problem = SaveProblem::ReadOnly;
            return;
        default:
            _problem = SaveProblem::CannotWrite;
            return;
    }
}

SqliteSaveStore::OpenResult SqliteSaveStore::OpenFile(std::string& why) {
    _loaded.clear();
    // A folder, a pipe or a device is not ours to open: a pipe would block the start for ever.
    struct stat st;
    if (stat(_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
        _problem = SaveProblem::NotAFile;
        return OpenResult::Failed;
    }
    const bool existed = Exists(_path);
    if (!MakeParentDirs(_path, why)) {
        NoteTrouble(errno, 0);
        return OpenResult::Failed;
    }
    // Created here, not by SQLite, so the file is the player's only from its first byte.
    int fd = open(_path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        const int err = errno;
        why = ErrnoText();
        NoteTrouble(err, 0);
        if (existed && (err == EACCES || err == EPERM || err == EROFS)) return OpenReadOnly(why);
        return OpenResult::Failed;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // swapped for something else meanwhile
        close(fd);
        why = "it is not a regular file";
        _problem = SaveProblem::NotAFile;
        return OpenResult::Failed;
    }
    fchmod(fd, 0600);
    close(fd);

    if (sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        why = _db ? sqlite3_errmsg(_db) : "out of memory";
        NoteTrouble(0, _db ? sqlite3_errcode(_db) : SQLITE_NOMEM);
        return OpenResult::Failed;
    }
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);
    _onDisk = true;

    bool fresh = false;
    OpenResult read = ReadStore(why, fresh);
    if (read == OpenResult::Failed) {
        // A folder we cannot write keeps SQLite from its side files (the write-ahead log and its
        // index) even for reading: the file may still read when opened for reading alone.
        NoteTrouble(0, sqlite3_errcode(_db));
        Close();
        std::string readWhy;
        const OpenResult readOnly = OpenReadOnly(readWhy);
        if (readOnly == OpenResult::Damaged) why = readWhy;
        return readOnly;
    }
    if (read != OpenResult::Ok) return read;
    // From here on a refusal is a store that cannot be written now (a full disk, a read-only
    // folder): what was read stays, and every commit tries again.
    if (!SetUpWriting(why) || !ProbeWrite(why)) {
        NoteTrouble(0, sqlite3_errcode(_db));
        return OpenResult::ReadOnly;
    }
    return OpenResult::Ok;
}

// The file as it stands, opened for reading only.
SqliteSaveStore::OpenResult SqliteSaveStore::OpenReadOnly(std::string& why) {
    Close();
    _loaded.clear();
    std::string uri = "file:";
    for (char c : _path) {
        if (c == '?' || c == '#' || c == '%') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri += c;
        }
    }
    for (const char* mode : {"?mode=ro", "?mode=ro&immutable=1"}) {
        Close();
        _loaded.clear();
        if (sqlite3_open_v2((uri + mode).c_str(), &_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
            SQLITE_OK)
            continue;
        sqlite3_busy_timeout(_db, kBusyTimeoutMs);
        std::string readWhy;
        bool fresh = false;
        OpenResult read = ReadStore(readWhy, fresh);
        if (read == OpenResult::Damaged) {
            why = readWhy;
            return read;
        }
        if (read == OpenResult::Ok) {
            _onDisk = true;
            if (_problem == SaveProblem::None) _problem = SaveProblem::ReadOnly;
            return OpenResult::ReadOnly;
        }
    }
    return OpenResult::Failed;
}

SqliteSaveStore::OpenResult SqliteSaveStore::ReadStore(std::string& why, bool& fresh) {
    // Everything up to Load only reads, so a file found damaged is moved aside exactly as it was.
    {
        Statement check(_db, "PRAGMA quick_check(1)");
        if (!check.Prepared() || check.Step() != SQLITE_ROW) {
            why = check.Error();
            return IsDamage(check.Rc()) ? OpenResult::Damaged : OpenResult::Failed;
        }
        std::string verdict = ColumnBytes(check.Get(), 0);
        if (verdict != "ok") {
            why = verdict;
            return OpenResult::Damaged;
        }
    }
    {
        Statement objects(_db, "SELECT count(*) FROM sqlite_master");
        if (!objects.Prepared() || objects.Step() != SQLITE_ROW) {
            why = objects.Error();
            return IsDamage(objects.Rc()) ? OpenResult::Damaged : OpenResult::Failed;
        }
        fresh = sqlite3_column_int64(objects.Get(), 0) == 0;
    }
    if (fresh) return OpenResult::Ok;
    // Ours is a table with these four columns, the key its primary key; columns that a later
    // version adds beside them do not make it someone else's.
    Statement columns(_db, "PRAGMA table_info(prefs)");
    std::set<std::string, std::less<>> have;
    bool keyIsPrimary = false;
    while (columns.Prepared() && columns.Step() == SQLITE_ROW) {
        std::string name = ColumnBytes(columns.Get(), 1);
        if (name == "key") keyIsPrimary = sqlite3_column_int(columns.Get(), 5) == 1;
        have.insert(std::move(name));
    }
    if (columns.Rc() != SQLITE_DONE) {
        why = columns.Error();
        return IsDamage(columns.Rc()) ? OpenResult::Damaged : OpenResult::Failed;
    }
    for (const char* c : {"key", "kind", "ival", "sval"})
        if (!have.count(c)) keyIsPrimary = false;
    if (!keyIsPrimary) {
        why = "no preference table of ours";
        return OpenResult::Damaged;
    }
    return Load(why);
}

bool SqliteSaveStore::SetUpWriting(std::string& why) {
    if (_writable) return true;
    // WAL: a frame's commit appends to the log instead of rewriting pages, and a crash mid-commit
    // leaves the last whole commit. NORMAL sync may lose the latest frames on power loss, never
    // the file; the commits that matter ask for a full sync (SyncNextCommit).
    if (!Exec(_db, "PRAGMA journal_mode=WAL", why) || !Exec(_db, "PRAGMA synchronous=NORMAL", why) ||
        !Exec(_db, kCreateTable, why))
        return false;
    if (!_upsert && !Prepare(why)) return false;
    _writable = true;
    return true;
}

// Reading worked; whether writing does is known only by writing. Rewriting the header's user
// version with its own value changes nothing but needs the disk.
bool SqliteSaveStore::ProbeWrite(std::string& why) {
    std::int64_t version = 0;
    {
        Statement v(_db, "PRAGMA user_version");
        if (v.Prepared() && v.Step() == SQLITE_ROW) version = sqlite3_column_int64(v.Get(), 0);
    }
    const std::string sql = "BEGIN IMMEDIATE; PRAGMA user_version=" + std::to_string(version) + "; COMMIT";
    if (Exec(_db, sql.c_str(), why)) return true;
    if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool SqliteSaveStore::OpenMemory(std::string& why) {
    _loaded.clear();
    _onDisk = false;
    if (sqlite3_open_v2(kMemory, &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        why = _db ? sqlite3_errmsg(_db) : "out of memory";
        return false;
    }
    if (!Exec(_db, kCreateTable, why) || !Prepare(why)) return false;
    _writable = true;
    return true;
}

SqliteSaveStore::OpenResult SqliteSaveStore::Load(std::string& why) {
    Statement rows(_db, "SELECT key, kind, ival, sval FROM prefs");
    if (!rows.Prepared()) {
        why = rows.Error();
        return IsDamage(rows.Rc()) ? OpenResult::Damaged : OpenResult::Failed;
    }
    sqlite3_stmt* s = rows.Get();
    // Rows this store cannot have written (a value kind it does not know, a value of the wrong
    // type) are skipped and stay in the file as they are; the rest of the save is the player's.
    std::size_t skipped = 0;
    std::string skippedKeys;
    while (rows.Step() == SQLITE_ROW) {
        const int keyType = sqlite3_column_type(s, 0);
        const bool validKey = keyType == SQLITE_TEXT || keyType == SQLITE_BLOB;
        const bool kindIsInt = sqlite3_column_type(s, 1) == SQLITE_INTEGER;
        const std::int64_t kind = sqlite3_column_int64(s, 1);
        const int valueType = sqlite3_column_type(s, kind == kKindInt ? 2 : 3);
        if (validKey && kindIsInt && kind == kKindInt && valueType == SQLITE_INTEGER) {
            std::int64_t v = sqlite3_column_int64(s, 2);
            if (v >= std::numeric_limits<std::int32_t>::min() &&
                v <= std::numeric_limits<std::int32_t>::max()) {
                _loaded.insert_or_assign(ColumnBytes(s, 0), PrefSlot{static_cast<std::int32_t>(v)});
                continue;
            }
        } else if (validKey && kindIsInt && kind == kKindString &&
                   (valueType == SQLITE_BLOB || valueType == SQLITE_TEXT)) {
            _loaded.insert_or_assign(ColumnBytes(s, 0), PrefSlot{ColumnBytes(s, 3)});
            continue;
        }
        if (++skipped <= 5) {
            if (!skippedKeys.empty()) skippedKeys += ", ";
            skippedKeys += "'" + Log::Escape(validKey ? ColumnBytes(s, 0) : std::string("?"), 60) + "'";
        }
    }
    if (rows.Rc() != SQLITE_DONE) {
        why = rows.Error();
        _loaded.clear();
        return IsDamage(rows.Rc()) ? OpenResult::Damaged : OpenResult::Failed;
    }
    if (skipped > 0)
        Log::Warning("Preference store " + _path + ": left " + std::to_string(skipped) +
                     (skipped == 1 ? " row" : " rows") + " it cannot read untouched (" + skippedKeys +
                     (skipped > 5 ? ", ..." : "") + "); those keys read as missing");
    return OpenResult::Ok;
}
bool SqliteSaveStore::Prepare(std::string& why) {
    // Kept for the store's lifetime: every frame with changes runs them again.
    const unsigned flags = SQLITE_PREPARE_PERSISTENT;
    if (sqlite3_prepare_v3(_db, "INSERT OR REPLACE INTO prefs(key, kind, ival, sval) VALUES (?1, ?2, ?3, ?4)",
                           -1, flags, &_upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(_db, "DELETE FROM prefs", -1, flags, &_clear, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(_db);
        return false;
    }
    return true;
}

void SqliteSaveStore::Close() {
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_clear);
    _upsert = _clear = nullptr;
    sqlite3_close_v2(_db);
    _db = nullptr;
    _writable = false;
    _onDisk = false;
}

void SqliteSaveStore::Sync() {
    // A save with nothing new still asks that what the earlier frames committed be on the disk:
    // a checkpoint syncs the log and then the file.
    if (_onDisk && _writable) sqlite3_exec(_db, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);
}

bool SqliteSaveStore::Write(const SaveChanges& changes) {
    std::string why;  // filled only on a failure: a commit builds no string
    int rc = SQLITE_OK;
    const bool sync = changes.sync && _onDisk;
    bool ok = _db && SetUpWriting(why);
    // A full sync for this one commit, back to the usual after it.
    if (ok && sync) ok = Exec(_db, "PRAGMA synchronous=FULL", why);
    if (ok) ok = WriteChanges(changes, why);
    if (!ok && _db) rc = sqlite3_errcode(_db);
    if (sync && _db) sqlite3_exec(_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (ok) {
        if (_onDisk && _failing) Log::Info("Preferences are saved to " + _path + " again");
        if (_onDisk) {
            _failing = false;
            _problem = SaveProblem::None;
        }
        return true;
    }
    // Nothing of the frame reaches the disk; the map still holds it and the next commit retries.
    if (_db && !sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!_db) why = "no store is open";
    if (_onDisk || !_db) NoteTrouble(0, rc);
    // One line for a run of failures, not one a frame.
    if (!_failing)
        Log::Error("Could not save preferences to " + _path + " (" + why + "); the changes stay pending");
    _failing = true;
    return false;
}

bool SqliteSaveStore::WriteChanges(const SaveChanges& changes, std::string& why) {
    if (!Exec(_db, "BEGIN IMMEDIATE", why)) return false;
    if (changes.cleared && !StepDone(_db, _clear, why)) return false;
    for (const PrefMap::value_type* entry : changes.changed) {
        const std::string& key = entry->first;
        // Keys and names are the player's bytes, NULs and all: always bound with their length.
        sqlite3_bind_text64(_upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (const auto* i = std::get_if<std::int32_t>(&entry->second.value)) {
            sqlite3_bind_int64(_upsert, 2, kKindInt);
            sqlite3_bind_int64(_upsert, 3, *i);
            sqlite3_bind_null(_upsert, 4);
        } else {
            const std::string& s = std::get<std::string>(entry->second.value);
            sqlite3_bind_int64(_upsert, 2, kKindString);
            sqlite3_bind_null(_upsert, 3);
            sqlite3_bind_blob64(_upsert, 4, s.data(), s.size(), SQLITE_STATIC);
        }
        if (!StepDone(_db, _upsert, why)) return false;
    }
    return Exec(_db, "COMMIT", why);
}

std::string SqliteSaveStore::DefaultPath(const char* xdgDataHome, const char* home) {
    constexpr const char* kTail = "streamer-career/prefs.sqlite3";
    auto under = [&](std::string dir) {
        if (dir.back() != '/') dir += '/';
        return dir + kTail;
    };
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdgDataHome && xdgDataHome[0] == '/') return under(xdgDataHome);
    if (home && home[0]) return under(std::string(home) + "/.local/share");
    return "prefs.sqlite3";
}

}  // namespace Engine::Sqlite
