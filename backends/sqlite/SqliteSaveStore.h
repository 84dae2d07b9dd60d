#pragma once
#include <memory>
#include <string>

#include "engine/SaveStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine::Sqlite {

// The desktop's saves: one SQLite file in WAL mode, the player's only (mode 0600), each frame's
// changes one transaction.
class SqliteSaveStore : public SaveStore {
public:
    // ":memory:" keeps nothing on disk. A file that is not a readable store is moved aside (never
    // deleted), one error line names both paths, and the store starts empty.
    // A store it cannot write (a read-only file or folder, a full disk, a path that is a folder or
    // a pipe) still loads what it can read; Problem() then says why progress is not being saved.
    explicit SqliteSaveStore(std::string path);
    ~SqliteSaveStore() override;
    SqliteSaveStore(const SqliteSaveStore&) = delete;
    SqliteSaveStore& operator=(const SqliteSaveStore&) = delete;

    PrefMap Load() override;
    bool Write(const SaveChanges& changes) override;
    void Sync() override;
    SaveProblem Problem() const override { return _problem; }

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
    bool WriteChanges(const SaveChanges& changes, std::string& why);
    void Close();
    bool ProbeWrite(std::string& why);
    void NoteTrouble(int err, int sqliteRc);

    std::string _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _clear = nullptr;
    PrefMap _loaded;         // what the file held at start, until the game takes it
    bool _writable = false;  // WAL, table and statements are set up on the file
    bool _onDisk = false;    // a file is open, not the in-memory stand-in
    bool _failing = false;   // the last commit failed: its error line is written, the next ones are not
    SaveProblem _problem = SaveProblem::None;
};

// The save file most callers want, ready to hand to a PrefStore.
inline std::unique_ptr<SaveStore> SaveFile(std::string path) {
    return std::make_unique<SqliteSaveStore>(std::move(path));
}

}  // namespace Engine::Sqlite
