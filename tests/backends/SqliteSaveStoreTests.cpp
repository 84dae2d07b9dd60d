// The player's saves: what lands on disk, when, and what survives a crash or a damaged file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "backends/sqlite/SqliteSaveStore.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Time.h"
#include "tests/support/Recorder.h"
#include "tests/support/World.h"

#include "tests/support/TempDir.h"
using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Writes preferences through a PrefStore over a SQLite save file and checks what a second store
// reads back from the same path. The first store usually goes out of scope before the next one
// opens, so the values checked come from disk and not from memory; tests on ":memory:" look only
// at the store's own behaviour. The fixture gives each test its own temporary folder and leaves
// the save subfolder uncreated, so the store has to make it unless the test does so first. The
// default path rules are checked apart from the fixture, without opening a store.
class PrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = _temp.Path();
        _path = _dir + "/save/prefs.sqlite3";
    }
    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    Engine::Testing::TempDir _temp;
    std::string _dir;
    std::string _path;
};

TEST_F(PrefStoreTest, CommittedValuesSurviveAReopenWithTheirKinds) {
    // A channel name as a player may type it: a NUL, an emoji, quotes and SQL.
    static const char raw[] = "Str\0eamer \xF0\x9F\x8E\xAE 'x'); DROP TABLE prefs;--";
    // sizeof counts the NUL inside the name and the subtraction drops only the one that ends the
    // literal; strlen would stop after "Str".
    const std::string name(raw, sizeof raw - 1);
    {
        PrefStore s(Sqlite::SaveFile(_path));
        s.SetInt("Money", -2147483647 - 1);
        s.SetInt("Day", 12);
        s.SetString("NameChannel", name);
        s.SetString("Empty", "");
        EXPECT_TRUE(s.Commit());
    }
    PrefStore s(Sqlite::SaveFile(_path));
    EXPECT_EQ(s.GetInt("Money"), -2147483647 - 1);
    EXPECT_EQ(s.GetInt("Day"), 12);
    EXPECT_EQ(s.GetString("NameChannel"), name);
    EXPECT_TRUE(s.HasKey("Empty"));
    // An empty string is a stored value, so the default must not take its place as it would for a
    // missing key.
    EXPECT_EQ(s.GetString("Empty", "default"), "");
    EXPECT_EQ(s.All().size(), 4u);
}

TEST_F(PrefStoreTest, IntAndStringKeysAreNeverMixedUp) {
    PrefStore s(Sqlite::SaveFile(":memory:"));
    s.SetInt("Count", 5);
    s.SetString("Name", "7");
    // Name holds "7", which must not be parsed: read as an int it gives the fallback -1, just as a
    // missing key does.
    struct Case {
        const char* key;
        int asInt;
        const char* asString;
    } cases[] = {{"Count", 5, "fallback"}, {"Name", -1, "7"}, {"Missing", -1, "fallback"}};
    for (const auto& c : cases) {
        EXPECT_EQ(s.GetInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(s.GetString(c.key, "fallback"), c.asString) << c.key;
    }
    // Writing the other kind replaces the key's kind.
    s.SetString("Count", "five");
    EXPECT_EQ(s.GetInt("Count", -1), -1);
    EXPECT_EQ(s.GetString("Count"), "five");
}

TEST_F(PrefStoreTest, DeleteAllAndTheNextWritesLandInOneCommit) {
    {
        PrefStore s(Sqlite::SaveFile(_path));
        s.SetInt("Old", 1);
        s.SetString("Keep", "no");
        s.Commit();
        // Nothing is committed between the deletion and the next write, so the reopened store must
        // show both effects of one commit: Old and Keep gone, NameChannel there.
        s.DeleteAll();
        EXPECT_FALSE(s.HasKey("Old"));
        s.SetString("NameChannel", "Fresh");
        s.Commit();
    }
    PrefStore s(Sqlite::SaveFile(_path));
    EXPECT_FALSE(s.HasKey("Old"));
    EXPECT_FALSE(s.HasKey("Keep"));
    EXPECT_EQ(s.GetString("NameChannel"), "Fresh");
}

TEST_F(PrefStoreTest, FileIsThePlayersOnlyAndUsesTheWriteAheadLog) {
    {
        PrefStore s(Sqlite::SaveFile(_path));
        s.SetInt("A", 1);
        s.Commit();
        // Checked while the store is open, because SQLite normally removes the -wal file when the
        // last connection closes.
        struct stat st {};
        ASSERT_EQ(stat(_path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_TRUE(fs::exists(_path + "-wal"));
    }
    struct stat dir {};
    ASSERT_EQ(stat((_dir + "/save").c_str(), &dir), 0);
    EXPECT_EQ(dir.st_mode & 0777, 0700u);
}

TEST_F(PrefStoreTest, AKilledGameLosesOnlyTheFrameItDiedIn) {
    // The child plays: frame 1 writes two keys (committed at its end), frame 2 writes two more and
    // the process dies before that frame's commit.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child has to end inside this block, by signal or _exit; returning would let it go on
    // running the test program as a second copy.
    if (child == 0) {
        Log::SetStderr(false);
        Engine::Testing::Recorder::Reset();
        Engine::Testing::World w(R"({"objects":[{"name":"A","components":[{"type":"Recorder"}]}]})", _path);
        Engine::Testing::Recorder::onUpdate = [&](Engine::Testing::Recorder&) {
            if (Time::FrameCount() == 1) {
                w.Prefs().SetInt("Money", 100);
                w.Prefs().SetString("NameChannel", "Alive");
            } else {
                // Neither write may reach the file: afterwards Money is still 100 and Day, written
                // in no other frame, is absent.
                w.Prefs().SetInt("Money", 999);
                w.Prefs().SetInt("Day", 2);
                // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to
                // commit.
                raise(SIGKILL);
            }
        };
        w.RunFrames(2);
        _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that reached _exit instead would show as a normal exit, and the values below would
    // prove nothing about a kill.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    PrefStore s(Sqlite::SaveFile(_path));
    EXPECT_EQ(s.GetInt("Money"), 100);
    EXPECT_EQ(s.GetString("NameChannel"), "Alive");
    EXPECT_FALSE(s.HasKey("Day"));
}

TEST_F(PrefStoreTest, AGarbageFileIsMovedAsideWithOneErrorLineAndTheGameGoesOn) {
    fs::create_directories(_dir + "/save");
    const std::string garbage = "this is not a database, it is a note the player left here\n";
    std::ofstream(_path, std::ios::binary) << garbage;

    Log::Capture log;
    {
        PrefStore s(Sqlite::SaveFile(_path));
        EXPECT_TRUE(s.All().empty());
        s.SetInt("Day", 3);
        EXPECT_TRUE(s.Commit());
    }
    const std::string aside = _path + ".damaged-1";
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find(_path), std::string::npos);
    EXPECT_NE(log.Errors()[0].find(aside), std::string::npos);
    EXPECT_EQ(ReadAll(aside), garbage);  // never deleted, never changed
    // The replacement at the old path is a working save, read here by a fresh store.
    EXPECT_EQ(PrefStore(Sqlite::SaveFile(_path)).GetInt("Day"), 3);
}

TEST_F(PrefStoreTest, AForeignDatabaseIsMovedAsideButAnUnopenablePathIsLeftAlone) {
    fs::create_directories(_dir + "/save");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(_path.c_str(), &db), SQLITE_OK);
    // A sound SQLite database with no prefs table, so what sets it aside is its content and not
    // corruption.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('mine')", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    {
        Log::Capture log;
        PrefStore s(Sqlite::SaveFile(_path));
        EXPECT_TRUE(s.All().empty());
        EXPECT_EQ(log.Errors().size(), 1u);
        EXPECT_TRUE(fs::exists(_path + ".damaged-1"));
    }
    // A directory where the file should be is not damage: nothing moves, the game plays in memory.
    Log::Capture log;
    const std::string dirPath = _dir + "/is-a-dir";
    fs::create_directories(dirPath);
    PrefStore s(Sqlite::SaveFile(dirPath));
    s.SetInt("A", 2);
    EXPECT_EQ(s.GetInt("A"), 2);
    EXPECT_TRUE(fs::is_directory(dirPath));
    EXPECT_FALSE(fs::exists(dirPath + ".damaged-1"));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("in memory only"), std::string::npos);
}

TEST_F(PrefStoreTest, UnchangedWritesAreNoChange) {
    PrefStore s(Sqlite::SaveFile(":memory:"));
    s.SetInt("A", 1);
    s.SetString("B", "x");
    EXPECT_TRUE(s.HasChanges());
    s.Commit();
    // Writing the values already held leaves nothing to commit; only the later change of A from 1
    // to 2 counts.
    s.SetInt("A", 1);
    s.SetString("B", "x");
    EXPECT_FALSE(s.HasChanges());
    s.SetInt("A", 2);
    EXPECT_TRUE(s.HasChanges());
}

TEST(PrefStorePathTest, DefaultPathFollowsTheDataHomeRules) {
    // An absolute xdg wins, with or without its trailing slash. A relative one is passed over for
    // .local/share under home, the same as a null one. With both empty the result is a bare file
    // name, relative to the working directory.
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data", "/home/p", "/data/streamer-career/prefs.sqlite3"},
        {"/data/", "/home/p", "/data/streamer-career/prefs.sqlite3"},
        {"relative", "/home/p", "/home/p/.local/share/streamer-career/prefs.sqlite3"},
        {nullptr, "/home/p", "/home/p/.local/share/streamer-career/prefs.sqlite3"},
        {"", "", "prefs.sqlite3"},
    };
    for (const auto& c : cases) EXPECT_EQ(Sqlite::SqliteSaveStore::DefaultPath(c.xdg, c.home), c.expected);
}

}  // namespace
