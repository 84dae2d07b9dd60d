// The player's saves when the file is not quite ours, or the disk will not take what we write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include "backends/sqlite/SqliteSaveStore.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "tests/support/TempDir.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Puts the save store in front of trouble made on purpose and checks both the data and what the
// store reports through Problem, Commit and the log. Sql and CountRows open the file with plain
// SQLite, so rows are planted and inspected without passing through PrefStore. Conditions that
// would bind the whole process, lost rights and a file size limit, are set in a forked child that
// reports by exit code to the waiting parent. SyncCounter slips in as SQLite's default file
// system, so it must exist before the store it watches is opened.
void Sql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// Gives -1 when the query cannot run: a failed prepare leaves st null, and stepping a null
// statement is an error and not a row. The where text is pasted into the SQL as it stands, so it
// must come from the test itself.
long long CountRows(const std::string& path, const char* where) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, (std::string("SELECT count(*) FROM prefs WHERE ") + where).c_str(), -1, &st,
                       nullptr);
    long long n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

TEST(PrefStoreTrouble, AStoreReadInPartKeepsEveryRowThatReadsAndLeavesTheRestUntouched) {
    Testing::TempDir dir;
    const std::string path = dir.Path() + "/prefs.sqlite3";
    // A later version's table: a column more, a kind this one does not know, a value of the wrong
    // type under a key of the game.
    Sql(path,
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ival INTEGER, sval BLOB, note TEXT);"
        "INSERT INTO prefs VALUES('Money', 0, 5000, NULL, 'x');"
        "INSERT INTO prefs VALUES('ChanelName', 1, NULL, 'Zoe', NULL);"
        "INSERT INTO prefs VALUES('Clock', 2, 7, NULL, NULL);"
        "INSERT INTO prefs VALUES('Followers', 0, 'many', NULL, NULL);");
    Log::Capture log;
    {
        PrefStore s(Sqlite::SaveFile(path));
        EXPECT_EQ(s.GetInt("Money"), 5000);
        EXPECT_EQ(s.GetString("ChanelName"), "Zoe");
        EXPECT_FALSE(s.HasKey("Clock"));
        EXPECT_FALSE(s.HasKey("Followers"));
        EXPECT_EQ(s.Problem(), PrefStore::SaveProblem::None);
        s.SetInt("Money", 6000);
        EXPECT_TRUE(s.Commit());
    }
    EXPECT_TRUE(log.Errors().empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.Lines()[0].text.find("2 rows"), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find("'Clock', 'Followers'"), std::string::npos) << log.Lines()[0].text;
    EXPECT_FALSE(fs::exists(path + ".damaged-1"));
    // Plain SQL shows that the commit changed Money and left the two unread rows as they were
    // planted.
    EXPECT_EQ(CountRows(path, "key='Clock' AND kind=2 AND ival=7"), 1);
    EXPECT_EQ(CountRows(path, "key='Followers' AND ival='many'"), 1);
    EXPECT_EQ(CountRows(path, "key='Money' AND ival=6000"), 1);
}

// A folder or a pipe where the save should be: the start neither hangs nor touches it, and the
// player is told progress is not being saved.
TEST(PrefStoreTrouble, APathThatIsAFolderOrAPipeStartsInMemoryAndSaysSo) {
    Testing::TempDir dir;
    const std::string folder = dir.Path() + "/folder";
    const std::string pipe = dir.Path() + "/pipe";
    fs::create_directories(folder);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {folder, pipe}) {
        Log::Capture log;
        // A plain open of a pipe for reading would block until a writer came, and this test would
        // hang.
        PrefStore s(Sqlite::SaveFile(path));
        EXPECT_EQ(s.Problem(), PrefStore::SaveProblem::NotAFile) << path;
        s.SetInt("Money", 1);
        s.Commit();
        EXPECT_EQ(s.GetInt("Money"), 1);
        EXPECT_EQ(log.Errors().size(), 1u) << path;
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_fifo(pipe));
}

// The case runs as a user who may not write there; as root that takes a child that gives up its
// rights, since root may write anywhere.
struct ReadOnlyCase {
    const char* name;
    mode_t fileMode;
};
void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }
class PrefStoreReadOnly : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(PrefStoreReadOnly, TheSavedGameStillOpensAndEveryFailedCommitKeepsItsChanges) {
    Testing::TempDir dir;
    const std::string save = dir.Path() + "/save";
    const std::string path = save + "/prefs.sqlite3";
    {
        PrefStore s(Sqlite::SaveFile(path));
        s.SetInt("Money", 5000);
        s.SetInt("SaveCheck", 1);
        ASSERT_TRUE(s.Commit());
    }
    // The child may run as another user, who needs search rights on the outer folder to reach the
    // save at all.
    chmod(dir.Path().c_str(), 0755);
    chmod(save.c_str(), 0555);  // the folder: nobody adds a file here
    chmod(path.c_str(), GetParam().fileMode);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed first, because once setuid has given up root, setgid would be
        // refused.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        Log::Capture log;
        int failed = 0;
        {
            // The inner scope ends the store before the error lines are counted, so closing is
            // covered by the count as well.
            PrefStore s(Sqlite::SaveFile(path));
            if (s.GetInt("Money") != 5000 || s.GetInt("SaveCheck") != 1) failed |= 1;
            if (s.Problem() != PrefStore::SaveProblem::ReadOnly) failed |= 2;
            for (int frame = 0; frame < 5; ++frame) {
                s.SetInt("Money", 6000 + frame);
                if (s.Commit()) failed |= 4;
            }
            if (s.GetInt("Money") != 6004 || !s.HasChanges()) failed |= 8;
        }
        if (log.Errors().size() != 1) failed |= 16;
        // Expectations that fail in a child do not reach the parent's result, so each failed check
        // sets a bit of the exit code; 1 + 4 = 5 would mean wrong values at the start and a commit
        // that went through.
        _exit(failed);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bits: 1 values, 2 problem, 4 commit, 8 pending, 16 error lines";
    chmod(save.c_str(), 0700);
    EXPECT_EQ(PrefStore(Sqlite::SaveFile(path)).GetInt("Money"), 5000);
}

// The second case leaves the file itself writable: the folder alone, where SQLite can add no log,
// must be enough for the store to report ReadOnly.
INSTANTIATE_TEST_SUITE_P(Stores, PrefStoreReadOnly,
                         ::testing::Values(ReadOnlyCase{"ReadOnlyFileAndFolder", 0444},
                                           ReadOnlyCase{"ReadOnlyFolder", 0666}),
                         [](const auto& info) { return std::string(info.param.name); });

// A disk with no room left, as a child whose files may not grow sees it.
TEST(PrefStoreTrouble, AFullDiskAtStartStillOpensTheSavedGameAndSaysTheDiskIsFull) {
    Testing::TempDir dir;
    const std::string path = dir.Path() + "/prefs.sqlite3";
    {
        PrefStore s(Sqlite::SaveFile(path));
        s.SetInt("Money", 5000);
        ASSERT_TRUE(s.Commit());
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
        // Both the soft and the hard limit are one byte, so a write beyond a file's first byte
        // fails with EFBIG. A limit belongs to the process, which is why it is set in the child.
        const rlimit none{1, 1};
        if (setrlimit(RLIMIT_FSIZE, &none) != 0) _exit(10);
        int failed = 0;
        {
            PrefStore s(Sqlite::SaveFile(path));
            if (s.GetInt("Money") != 5000) failed |= 1;
            if (s.Problem() != PrefStore::SaveProblem::DiskFull) failed |= 2;
            s.SetInt("Money", 6000);
            if (s.Commit()) failed |= 4;
        }
        _exit(failed);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bits: 1 values, 2 problem, 4 commit";
    EXPECT_EQ(PrefStore(Sqlite::SaveFile(path)).GetInt("Money"), 5000);
}

TEST(PrefStoreTrouble, ARunOfFailedCommitsIsOneErrorLineAndTheProblemLastsUntilOneSucceeds) {
    Testing::TempDir dir;
    const std::string path = dir.Path() + "/prefs.sqlite3";
    Log::Capture log;
    PrefStore s(Sqlite::SaveFile(path));
    s.SetInt("Money", 1);
    ASSERT_TRUE(s.Commit());

    // Another copy of the game holds the write lock for a while.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock without writing anything, so the store can still read
    // but each of its commits in the loop fails.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int frame = 0; frame < 3; ++frame) {
        s.SetInt("Money", 10 + frame);
        EXPECT_FALSE(s.Commit());
        EXPECT_NE(s.Problem(), PrefStore::SaveProblem::None);
    }
    EXPECT_EQ(log.Errors().size(), 1u);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // No value is set here: the retry writes the 12 left over from the third failed frame, 10 + 2.
    EXPECT_TRUE(s.Commit());
    EXPECT_EQ(s.Problem(), PrefStore::SaveProblem::None);
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(PrefStore(Sqlite::SaveFile(path)).GetInt("Money"), 12);
}

// Counts the syncs SQLite asks of the disk, by standing in front of the default file system.
struct SyncCounter {
    // Static, like the rest of the state here, because SQLite calls plain function pointers that
    // carry no object; one counter at a time can be in use.
    static inline std::atomic<int> syncs{0};
    static inline sqlite3_vfs* real = nullptr;
    static inline sqlite3_vfs vfs{};
    static inline sqlite3_io_methods methods{};
    // SQLite allocates this as one block and passes it around as sqlite3_file*, so base has to
    // stay first for the casts to hold.
    struct File {
        sqlite3_file base;
        sqlite3_file* inner;
    };
    static sqlite3_file* Inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
        auto* file = reinterpret_cast<File*>(f);
        // The real file system's own file object follows File in the same block, in the extra room
        // the constructor asks for through szOsFile.
        file->inner = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
        int rc = real->xOpen(real, name, file->inner, flags, out);
        // pMethods and not rc decides: SQLite calls xClose on a file whose pMethods is set even if
        // the open failed.
        if (file->inner->pMethods) {
            // One table serves every open file and is filled again at each open. That works
            // because the forwarders hold no file of their own and go through Inner to the real
            // methods of the file they are given.
            methods = *file->inner->pMethods;
            // Version 3 adds xFetch and xUnfetch, which are not wrapped here and would receive the
            // outer file object instead of the inner one. Capping at 2 keeps SQLite from calling
            // them.
            methods.iVersion = file->inner->pMethods->iVersion < 2 ? file->inner->pMethods->iVersion : 2;
            methods.xClose = [](sqlite3_file* g) { return Inner(g)->pMethods->xClose(Inner(g)); };
            methods.xRead = [](sqlite3_file* g, void* b, int n, sqlite3_int64 o) {
                return Inner(g)->pMethods->xRead(Inner(g), b, n, o);
            };
            methods.xWrite = [](sqlite3_file* g, const void* b, int n, sqlite3_int64 o) {
                return Inner(g)->pMethods->xWrite(Inner(g), b, n, o);
            };
            methods.xTruncate = [](sqlite3_file* g, sqlite3_int64 n) {
                return Inner(g)->pMethods->xTruncate(Inner(g), n);
            };
            methods.xSync = [](sqlite3_file* g, int flags) {
                ++syncs;
                return Inner(g)->pMethods->xSync(Inner(g), flags);
            };
            methods.xFileSize = [](sqlite3_file* g, sqlite3_int64* n) {
                return Inner(g)->pMethods->xFileSize(Inner(g), n);
            };
            methods.xLock = [](sqlite3_file* g, int l) { return Inner(g)->pMethods->xLock(Inner(g), l); };
            methods.xUnlock = [](sqlite3_file* g, int l) { return Inner(g)->pMethods->xUnlock(Inner(g), l); };
            methods.xCheckReservedLock = [](sqlite3_file* g, int* r) {
                return Inner(g)->pMethods->xCheckReservedLock(Inner(g), r);
            };
            methods.xFileControl = [](sqlite3_file* g, int op, void* a) {
                return Inner(g)->pMethods->xFileControl(Inner(g), op, a);
            };
            methods.xSectorSize = [](sqlite3_file* g) { return Inner(g)->pMethods->xSectorSize(Inner(g)); };
            methods.xDeviceCharacteristics = [](sqlite3_file* g) {
                return Inner(g)->pMethods->xDeviceCharacteristics(Inner(g));
            };
            methods.xShmMap = [](sqlite3_file* g, int i, int n, int w, void volatile** p) {
                return Inner(g)->pMethods->xShmMap(Inner(g), i, n, w, p);
            };
            methods.xShmLock = [](sqlite3_file* g, int o, int n, int fl) {
                return Inner(g)->pMethods->xShmLock(Inner(g), o, n, fl);
            };
            methods.xShmBarrier = [](sqlite3_file* g) { Inner(g)->pMethods->xShmBarrier(Inner(g)); };
            methods.xShmUnmap = [](sqlite3_file* g, int d) {
                return Inner(g)->pMethods->xShmUnmap(Inner(g), d);
            };
            f->pMethods = &methods;
        } else {
            f->pMethods = nullptr;
        }
        return rc;
    }

    SyncCounter() {
        // Looked up before registration; afterwards the default would be this very object and Open
        // would call itself.
        real = sqlite3_vfs_find(nullptr);
        vfs = *real;
        vfs.iVersion = 1;
        vfs.zName = "sync-counter";
        vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
        vfs.xOpen = &Open;
        sqlite3_vfs_register(&vfs, 1);
    }
    ~SyncCounter() { sqlite3_vfs_unregister(&vfs); }
};

TEST(PrefStoreTrouble, OnlyTheCommitsThatAskForItAreSyncedToTheDisk) {
    Testing::TempDir dir;
    // Declared before the store, so it is registered when the database opens and outlives the
    // store's closing.
    SyncCounter counter;
    PrefStore s(Sqlite::SaveFile(dir.Path() + "/prefs.sqlite3"));
    s.SetInt("Money", 1);
    ASSERT_TRUE(s.Commit());
    // The count starts after the first commit because setting up a new database may sync by
    // itself.
    const int before = SyncCounter::syncs;
    s.SetInt("Money", 2);
    ASSERT_TRUE(s.Commit());  // a frame's commit: to the log, not synced
    EXPECT_EQ(SyncCounter::syncs, before);
    s.SetInt("Money", 3);
    s.SyncNextCommit();  // the player's Save
    ASSERT_TRUE(s.Commit());
    // How many syncs one durable commit takes is left to SQLite; only that there was at least one
    // matters.
    EXPECT_GT(SyncCounter::syncs, before);
    const int after = SyncCounter::syncs;
    s.SetInt("Money", 4);
    ASSERT_TRUE(s.Commit());  // and back to the usual
    EXPECT_EQ(SyncCounter::syncs, after);
}

}  // namespace
