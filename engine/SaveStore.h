#pragma once
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <variant>

namespace Engine {

using PrefValue = std::variant<std::int32_t, std::string>;

// One saved key's value as the game holds it, and whether it changed since the last commit: the
// mark lives in the map's own node, so marking a key costs nothing however many keys a frame sets.
struct PrefSlot {
    PrefValue value;
    bool dirty = false;
};
using PrefMap = std::map<std::string, PrefSlot, std::less<>>;

// Why progress is not reaching the disk right now: from the start, or since a commit failed
// (until one succeeds again).
enum class SaveProblem { None, ReadOnly, DiskFull, NotAFile, CannotWrite };

// One frame's changes, handed to the backend at the end of the frame.
struct SaveChanges {
    const PrefMap& values;                                // everything the game holds now
    std::span<const PrefMap::value_type* const> changed;  // keys set since the last commit, in key order
    bool cleared = false;                                 // a new game erased everything before them
    bool sync = false;                                    // must survive a power loss, not only a crash
};

// Where the player's saved values go: a backend implements it (a SQLite file on the desktop, the
// browser's storage in the page). The typed map and the frame's commit rule are PrefStore's.
class SaveStore {
public:
    virtual ~SaveStore() = default;
    // What the disk holds, read once at start. A store that is not readable is set aside by the
    // backend (never deleted) and reported; the game then starts from what could be read.
    virtual PrefMap Load() = 0;
    // The frame's changes in one all-or-nothing write. False (and one error line per spell of
    // refusals) when the disk refused; the game keeps the changes and the next frame tries again.
    virtual bool Write(const SaveChanges& changes) = 0;
    // A save with nothing new still asks that what earlier frames wrote be on the disk.
    virtual void Sync() {}
    virtual SaveProblem Problem() const = 0;
    // A browser's storage rather than a file on a disk.
    virtual bool InBrowser() const { return false; }
};

}  // namespace Engine
