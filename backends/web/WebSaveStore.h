#pragma once
#include <string>

#include "engine/SaveStore.h"

namespace Engine::Web {

// The page's saves: the whole map as one snapshot under one key of the browser's local storage,
// each commit one synchronous setItem, so a frame's writes land together or not at all and a
// reload or a closed tab finds the last committed frame.
class WebSaveStore : public SaveStore {
public:
    // ":memory:" keeps nothing. A snapshot that is not ours, or values in it that do not read, are
    // copied to "<key>.damaged-N" first; until that copy is kept the save key is never written.
    explicit WebSaveStore(std::string key);

    PrefMap Load() override;
    bool Write(const SaveChanges& changes) override;
    SaveProblem Problem() const override { return _problem; }
    bool InBrowser() const override { return true; }

    static constexpr const char* kDefaultKey = "streamer-career.prefs";

private:
    // Copies what did not read to the first free aside key; false while the browser refuses.
    bool KeepDamaged();
    void Refused(int stored, const std::string& what);

    std::string _key;
    PrefMap _loaded;
    // What the save key held that did not read, while its copy is not yet kept, and what it is.
    std::string _damaged;
    std::string _damagedWhat;
    bool _failing = false;
    SaveProblem _problem = SaveProblem::None;
};

}  // namespace Engine::Web
