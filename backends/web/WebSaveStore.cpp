// The preference store's disk in a browser: the page's local storage (there is no SQLite for the
// browser build). The snapshot's format is PrefSnapshot's.
#include "backends/web/WebSaveStore.h"

#include <emscripten.h>

#include <cstdlib>
#include <utility>

#include "backends/web/PrefSnapshot.h"
#include "engine/Log.h"

namespace {
constexpr const char* kMemory = ":memory:";

// clang-format off
EM_JS(char*, sc_storage_get, (const char* key), {
    var v = null;
    try { v = window.localStorage.getItem(UTF8ToString(key)); } catch (e) { v = null; }
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});
// 1: stored; 2: the browser's storage is full; 0: it refused otherwise (switched off, say).
EM_JS(int, sc_storage_set, (const char* key, const char* value), {
    try { window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value)); return 1; }
    catch (e) { return e && (e.name === "QuotaExceededError" || e.code === 22) ? 2 : 0; }
});
EM_JS(int, sc_storage_has, (const char* key), {
    try { return window.localStorage.getItem(UTF8ToString(key)) !== null ? 1 : 0; } catch (e) { return 0; }
});
// clang-format on

// The first free "<key>.damaged-N": what is set aside is never written over.
std::string AsideKey(const std::string& key) {
    for (int n = 1;; ++n) {
        std::string k = key + ".damaged-" + std::to_string(n);
        if (!sc_storage_has(k.c_str())) return k;
    }
}
}  // namespace

namespace Engine::Web {

WebSaveStore::WebSaveStore(std::string key) : _key(std::move(key)) {
    if (_key == kMemory) return;
    char* raw = sc_storage_get(_key.c_str());
    if (!raw) return;  // first run
    std::string text(raw);
    std::free(raw);
    DecodedSnapshot snapshot = DecodeSnapshot(text);
    if (!snapshot.readable) {
        _damaged = std::move(text);
        _damagedWhat = "The saved game in " + _key + " is not a store of ours";
    } else {
        _loaded = std::move(snapshot.values);
        if (!snapshot.unreadable.empty()) {
            std::string names;
            for (const auto& k : snapshot.unreadableKeys)
                names += (names.empty() ? "'" : ", '") + Log::Escape(k, 60) + "'";
            _damaged = std::move(snapshot.unreadable);
            _damagedWhat = "Saved values in " + _key + " could not be read (" + names + ")";
        }
    }
    KeepDamaged();
}

bool WebSaveStore::KeepDamaged() {
    if (_damaged.empty()) return true;
    const std::string aside = AsideKey(_key);
    const int stored = sc_storage_set(aside.c_str(), _damaged.c_str());
    if (stored == 1) {
        Log::Error(_damagedWhat + "; it is kept under " + aside);
        _damaged.clear();
        _damaged.shrink_to_fit();
        return true;
    }
    Refused(stored,
            _damagedWhat + ", and it could not be copied aside: the game does not save over it until it can");
    return false;
}

void WebSaveStore::Refused(int stored, const std::string& what) {
    // One line per spell of refusals, not one a frame; the notice on the screen stays up.
    if (!_failing)
        Log::Error(what + " (" + (stored == 2 ? "the browser's storage is full" : "the browser refused") +
                   ")");
    _failing = true;
    _problem = stored == 2 ? SaveProblem::DiskFull : SaveProblem::CannotWrite;
}

PrefMap WebSaveStore::Load() { return std::move(_loaded); }

bool WebSaveStore::Write(const SaveChanges& changes) {
    // One synchronous setItem is as far as a page can take a write: a sync asked for is done.
    if (_key == kMemory) return true;
    if (!KeepDamaged()) return false;
    const int stored = sc_storage_set(_key.c_str(), EncodeSnapshot(changes.values).c_str());
    if (stored != 1) {
        // The map keeps everything and the next frame's commit tries again.
        Refused(stored, "Could not save preferences to the browser's storage (" + _key +
                            "); the changes stay pending");
        return false;
    }
    if (_failing) Log::Info("Preferences are saved to the browser's storage again");
    _failing = false;
    _problem = SaveProblem::None;
    return true;
}

}  // namespace Engine::Web
