// The typed map and the frame's commit rule, whatever disk lies behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/PrefStore.h"

using namespace Engine;

namespace {

// A disk that records what each commit hands it and can be told to refuse.
struct Recorded {
    std::vector<std::vector<std::string>> writes;  // the changed keys of each accepted write
    std::vector<bool> cleared, synced;
    int syncs = 0;
    bool refuse = false;
};

class RecordingStore : public SaveStore {
public:
    explicit RecordingStore(Recorded& r, PrefMap start = {}) : _r(r), _start(std::move(start)) {}
    PrefMap Load() override { return std::move(_start); }
    bool Write(const SaveChanges& c) override {
        if (_r.refuse) return false;
        std::vector<std::string> keys;
        for (const auto* e : c.changed) keys.push_back(e->first);
        _r.writes.push_back(keys);
        _r.cleared.push_back(c.cleared);
        _r.synced.push_back(c.sync);
        return true;
    }
    void Sync() override { ++_r.syncs; }
    SaveProblem Problem() const override { return _r.refuse ? SaveProblem::DiskFull : SaveProblem::None; }

private:
    Recorded& _r;
    PrefMap _start;
};

TEST(PrefStoreCommit, HandsTheDiskEachChangedKeyOnceInKeyOrderAndRetriesARefusal) {
    Recorded r;
    PrefMap start;
    start["Money"] = PrefSlot{100};
    PrefStore s(std::make_unique<RecordingStore>(r, std::move(start)));
    EXPECT_EQ(s.GetInt("Money"), 100);
    EXPECT_FALSE(s.HasChanges());

    s.SetInt("Money", 100);  // unchanged: nothing to write
    EXPECT_FALSE(s.HasChanges());
    s.SetString("Name", "b");
    s.SetInt("Money", 5);
    s.SetString("Name", "c");
    s.SetInt("Day", 2);
    r.refuse = true;
    EXPECT_FALSE(s.Commit());
    EXPECT_EQ(s.Problem(), SaveProblem::DiskFull);
    EXPECT_TRUE(s.HasChanges());  // kept for the next frame
    s.SetInt("Day", 3);
    r.refuse = false;
    s.SyncNextCommit();
    EXPECT_TRUE(s.Commit());
    ASSERT_EQ(r.writes.size(), 1u);
    EXPECT_EQ(r.writes[0], (std::vector<std::string>{"Day", "Money", "Name"}));
    EXPECT_TRUE(r.synced[0]);
    EXPECT_FALSE(s.SyncPending());

    // A save with nothing new asks the disk to sync what it has; no write.
    s.SyncNextCommit();
    EXPECT_TRUE(s.Commit());
    EXPECT_EQ(r.writes.size(), 1u);
    EXPECT_EQ(r.syncs, 1);

    // A new game's erase and its first keys land in one write.
    s.DeleteAll();
    s.SetInt("Day", 1);
    EXPECT_TRUE(s.Commit());
    ASSERT_EQ(r.writes.size(), 2u);
    EXPECT_TRUE(r.cleared[1]);
    EXPECT_EQ(r.writes[1], (std::vector<std::string>{"Day"}));
    EXPECT_FALSE(s.HasKey("Money"));
}

TEST(PrefStoreCommit, ManyKeysInOneFrameAreEachWrittenOnceInOrder) {
    // Both ways of ordering a frame's changes: a few keys of a big map, and most of it.
    for (const int changed : {3, 900}) {
        Recorded r;
        PrefStore s(std::make_unique<RecordingStore>(r));
        for (int k = 0; k < 1000; ++k) s.SetInt("K" + std::to_string(k), 0);
        ASSERT_TRUE(s.Commit());
        for (int k = changed - 1; k >= 0; --k) {
            s.SetInt("K" + std::to_string(k * 7 % 1000), 1);
            s.SetInt("K" + std::to_string(k * 7 % 1000), 2);
        }
        ASSERT_TRUE(s.Commit());
        const auto& keys = r.writes.back();
        EXPECT_EQ(keys.size(), static_cast<std::size_t>(changed));
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << changed;
        EXPECT_TRUE(std::adjacent_find(keys.begin(), keys.end()) == keys.end()) << changed;
    }
}

}  // namespace
