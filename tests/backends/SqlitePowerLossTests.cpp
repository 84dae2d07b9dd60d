// Power loss, as a database's own test suite plays it: a file system in front of the real one
// keeps, for every file, what was on the disk at its last sync and what was written since; at a
// chosen moment the power goes, and the disk is left with the synced bytes plus some of the rest:
// none of it, a prefix torn at a sector, or any sectors of it in any order. The save must then
// pass SQLite's integrity check, hold exactly what one of the commits left, and keep every
// explicit save that was answered.
//   SC_POWERLOSS_ROUNDS (default 200) and SC_POWERLOSS_SEED (default 1) choose the run.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "backends/sqlite/SqliteSaveStore.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "tests/support/TempDir.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSector = 512;

enum class Loss { Drop, Tear, Reorder };

// What the disk holds of one file: its bytes as of the last sync, and the writes since.
struct DiskFile {
    std::string synced;
    struct Op {
        bool truncate;
        std::int64_t offset;  // or the new size
        std::string bytes;
    };
    std::vector<Op> pending;
};

void Apply(std::string& image, const DiskFile::Op& op) {
    if (op.truncate) {
        image.resize(static_cast<std::size_t>(op.offset));
        return;
    }
    const auto end = static_cast<std::size_t>(op.offset) + op.bytes.size();
    if (image.size() < end) image.resize(end, '\0');
    image.replace(static_cast<std::size_t>(op.offset), op.bytes.size(), op.bytes);
}

// A write as the sectors the disk may complete one by one, each whole or not at all.
std::vector<DiskFile::Op> Sectors(const DiskFile::Op& op) {
    std::vector<DiskFile::Op> out;
    std::size_t at = 0;
    while (at < op.bytes.size()) {
        const std::size_t abs = static_cast<std::size_t>(op.offset) + at;
        const std::size_t n = std::min(op.bytes.size() - at, kSector - abs % kSector);
        out.push_back({false, static_cast<std::int64_t>(abs), op.bytes.substr(at, n)});
        at += n;
    }
    return out;
}

struct PowerLossVfs {
    static inline sqlite3_vfs* real = nullptr;
    static inline sqlite3_vfs vfs{};
    static inline sqlite3_io_methods methods{};
    static inline std::map<std::string, DiskFile> disk;
    static inline std::string under;  // only files in the test's folder are the disk's
    static inline long ops = 0, lossAt = 0;
    static inline bool dead = false;
    static inline Loss loss = Loss::Drop;
    static inline std::mt19937_64* rng = nullptr;
    static inline std::map<std::string, std::string> afterLoss;  // each file's bytes once the power is gone

    struct File {
        sqlite3_file base;
        sqlite3_file* inner;
        DiskFile* disk;
    };
    static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* Inner(sqlite3_file* f) { return Of(f)->inner; }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The moment the power goes: what each file is left with.
    static void LosePower() {
        dead = true;
        for (auto& [name, file] : disk) {
            std::string image = file.synced;
            auto& p = file.pending;
            if (loss == Loss::Tear && !p.empty()) {
                const std::size_t whole = (*rng)() % p.size();
                for (std::size_t i = 0; i < whole; ++i) Apply(image, p[i]);
                if (!p[whole].truncate) {
                    const auto sectors = Sectors(p[whole]);
                    const std::size_t done = (*rng)() % sectors.size();
                    for (std::size_t i = 0; i < done; ++i) Apply(image, sectors[i]);
                }
            } else if (loss == Loss::Reorder) {
                std::vector<DiskFile::Op> sectors;
                for (const auto& op : p) {
                    if (op.truncate) continue;
                    for (auto& s : Sectors(op)) sectors.push_back(std::move(s));
                }
                std::shuffle(sectors.begin(), sectors.end(), *rng);
                for (const auto& s : sectors)
                    if ((*rng)() % 2) Apply(image, s);
                for (const auto& op : p)
                    if (op.truncate && (*rng)() % 2) Apply(image, op);
            }
            afterLoss[name] = image;
        }
    }
    // Every write, sync and truncate is a moment the power may go; after it, none reaches the disk.
    static bool Tick() {
        if (!dead && ++ops == lossAt) LosePower();
        return !dead;
    }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
        File* file = Of(f);
        file->inner = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
        file->disk = nullptr;
        const int rc = real->xOpen(real, name, file->inner, flags, out);
        if (!file->inner->pMethods) {
            f->pMethods = nullptr;
            return rc;
        }
        if (name && std::string(name).rfind(under, 0) == 0) {
            auto [it, fresh] = disk.try_emplace(name);
            if (fresh) it->second.synced = ReadFile(name);
            file->disk = &it->second;
        }
        methods = *file->inner->pMethods;
        methods.iVersion = std::min(methods.iVersion, 2);
        methods.xClose = [](sqlite3_file* g) { return Inner(g)->pMethods->xClose(Inner(g)); };
        methods.xRead = [](sqlite3_file* g, void* b, int n, sqlite3_int64 o) {
            return Inner(g)->pMethods->xRead(Inner(g), b, n, o);
        };
        methods.xWrite = [](sqlite3_file* g, const void* b, int n, sqlite3_int64 o) {
            if (!Tick()) return SQLITE_IOERR_WRITE;
            if (DiskFile* d = Of(g)->disk)
                d->pending.push_back({false, o, std::string(static_cast<const char*>(b), n)});
            return Inner(g)->pMethods->xWrite(Inner(g), b, n, o);
        };
        methods.xTruncate = [](sqlite3_file* g, sqlite3_int64 n) {
            if (!Tick()) return SQLITE_IOERR_TRUNCATE;
            if (DiskFile* d = Of(g)->disk) d->pending.push_back({true, n, {}});
            return Inner(g)->pMethods->xTruncate(Inner(g), n);
        };
        // A sync makes what was written so far the disk's; the real disk need not be asked.
        methods.xSync = [](sqlite3_file* g, int) {
            if (!Tick()) return SQLITE_IOERR_FSYNC;
            if (DiskFile* d = Of(g)->disk) {
                for (const auto& op : d->pending) Apply(d->synced, op);
                d->pending.clear();
            }
            return SQLITE_OK;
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
        methods.xShmUnmap = [](sqlite3_file* g, int d) { return Inner(g)->pMethods->xShmUnmap(Inner(g), d); };
        f->pMethods = &methods;
        return rc;
    }
    static int Delete(sqlite3_vfs*, const char* name, int syncDir) {
        if (dead) return SQLITE_IOERR_DELETE;
        disk.erase(name);
        (void)syncDir;  // the folder is the stand-in's too: no real sync
        return real->xDelete(real, name, 0);
    }

    PowerLossVfs(const std::string& folder, std::mt19937_64& r) {
        disk.clear();
        afterLoss.clear();
        under = folder;
        ops = 0;
        dead = false;
        rng = &r;
        real = sqlite3_vfs_find(nullptr);
        vfs = *real;
        vfs.iVersion = 1;
        vfs.zName = "power-loss";
        vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
        vfs.xOpen = &Open;
        vfs.xDelete = &Delete;
        sqlite3_vfs_register(&vfs, 1);
    }
    ~PowerLossVfs() { sqlite3_vfs_unregister(&vfs); }

    // The machine starts again: the files hold what the power left, and shared memory is gone.
    static void Restart(const std::string& db) {
        for (const auto& [name, bytes] : afterLoss) {
            std::ofstream out(name, std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        fs::remove(db + "-shm");
    }
};

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        else
            verdict = sqlite3_errmsg(db);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return verdict;
}

std::map<std::string, PrefValue> Plain(const PrefMap& m) {
    std::map<std::string, PrefValue> out;
    for (const auto& [k, slot] : m) out.emplace(k, slot.value);
    return out;
}

long EnvOr(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

TEST(PowerLoss, TheSaveIsWholeAndHoldsEveryAnsweredSaveAfterAnyLossOfUnsyncedWrites) {
    const long rounds = EnvOr("SC_POWERLOSS_ROUNDS", 200);
    const long seed = EnvOr("SC_POWERLOSS_SEED", 1);
    Log::SetStderr(false);
    long checked = 0, withCheckpoint = 0;
    for (long round = 0; round < rounds; ++round) {
        std::mt19937_64 rng(static_cast<std::uint64_t>(seed) * 1000003u + static_cast<std::uint64_t>(round));
        Testing::TempDir dir;
        const std::string path = dir.Path() + "/prefs.sqlite3";
        // states[i]: what the game held after its i-th commit; states[0] what it held at start.
        std::vector<std::map<std::string, PrefValue>> states;
        std::size_t durable = 0;  // the last state an answered explicit save promised
        {
            PowerLossVfs vfs(dir.Path(), rng);
            // A career saved and closed first in half the rounds, so the losses also hit a save
            // with a history and a checkpointed file.
            if (round % 2) {
                PowerLossVfs::lossAt = -1;
                PrefStore s(Sqlite::SaveFile(path));
                for (int k = 0; k < 40; ++k) s.SetInt("Old" + std::to_string(k), k);
                s.SetInt("Frame", 0);
                s.SyncNextCommit();
                ASSERT_TRUE(s.Commit());
            }
            PowerLossVfs::disk.clear();  // closed cleanly: what the files hold is the disk's
            PowerLossVfs::ops = 0;
            PowerLossVfs::loss = static_cast<Loss>(rng() % 3);
            PowerLossVfs::lossAt = 1 + static_cast<long>(rng() % 160);
            {
                PrefStore s(Sqlite::SaveFile(path));
                // What the player is told was saved: the store answered and said nothing is wrong.
                auto answered = [&s](bool ok) {
                    return ok && !PowerLossVfs::dead && s.Problem() == SaveProblem::None;
                };
                states.push_back(Plain(s.All()));
                const int frames = 10 + static_cast<int>(rng() % 50);
                for (int f = 1; f <= frames && !PowerLossVfs::dead; ++f) {
                    const unsigned pick = static_cast<unsigned>(rng() % 100);
                    if (pick < 8) {
                        // 💾 Save with nothing new: what earlier frames committed must reach the disk.
                        s.SyncNextCommit();
                        if (answered(s.Commit())) {
                            durable = states.size() - 1;
                            ++withCheckpoint;
                        }
                        continue;
                    }
                    if (pick < 12) s.DeleteAll();  // a new game
                    s.SetInt("Frame", f);
                    s.SetInt("Money", static_cast<int>(rng() % 100000));
                    for (int k = static_cast<int>(rng() % 6); k > 0; --k)
                        s.SetInt("K" + std::to_string(rng() % 60), static_cast<int>(rng()));
                    if (rng() % 4 == 0)
                        s.SetString("Name", std::string(rng() % 5000, static_cast<char>('a' + f % 26)));
                    const bool save = rng() % 5 == 0;  // 💾 Save or 🌙 Next day
                    if (save) s.SyncNextCommit();
                    states.push_back(Plain(s.All()));
                    const bool ok = s.Commit();
                    if (save && answered(ok)) durable = states.size() - 1;
                    if (!ok) break;
                }
                // The power goes now if it has not yet: nothing of the closing reaches the disk.
                if (!PowerLossVfs::dead) PowerLossVfs::LosePower();
            }
            PowerLossVfs::Restart(path);
            // The checks read through the same stand-in, with the power on for good (its syncs
            // then cost no real disk's time).
            PowerLossVfs::disk.clear();
            PowerLossVfs::dead = false;
            PowerLossVfs::lossAt = -1;
            const std::size_t attempted = states.size() - 1;
            const std::string verdict = IntegrityCheck(path);
            ASSERT_EQ(verdict, "ok") << "round " << round << " seed " << seed;
            PrefStore after(Sqlite::SaveFile(path));
            ASSERT_FALSE(fs::exists(path + ".damaged-1")) << "round " << round;
            const auto now = Plain(after.All());
            std::size_t found = states.size();
            for (std::size_t i = durable; i <= attempted; ++i)
                if (states[i] == now) found = i;
            ASSERT_LT(found, states.size())
                << "round " << round << " seed " << seed << ": the save holds Frame "
                << after.GetInt("Frame", -1) << ", the last answered save was state " << durable << " of "
                << attempted;
        }
        ++checked;
    }
    Log::SetStderr(true);
    EXPECT_EQ(checked, rounds);
    EXPECT_GT(withCheckpoint, 0);
    std::printf("power loss: %ld rounds from seed %ld\n", checked, seed);
}

}  // namespace
