// The preference store in a browser: the same PrefStore as on the desktop, kept in the page's
// local storage instead of a SQLite file (there is no SQLite for the browser build). The whole map
// is one snapshot under one key, and each commit writes a new snapshot in one synchronous
// setItem: a frame's writes land together or not at all, and a reload or a closed tab finds the
// last committed frame.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/PrefStore.h"

namespace {
constexpr const char* kMemory = ":memory:";
constexpr const char* kFormat = "streamer-career prefs 1";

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

bool ValidUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (int k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += static_cast<std::size_t>(n);
    }
    return true;
}

// Keys and values are the player's bytes; what is not text travels as hex so nothing is altered.
nlohmann::json Encode(const std::string& s) {
    if (ValidUtf8(s) && s.find('\0') == std::string::npos) return s;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : s) hex += {kHex[c >> 4], kHex[c & 15]};
    return nlohmann::json{{"hex", hex}};
}

bool Decode(const nlohmann::json& j, std::string& out) {
    if (j.is_string()) {
        out = j.get<std::string>();
        return true;
    }
    if (!j.is_object() || j.size() != 1 || !j.contains("hex") || !j["hex"].is_string()) return false;
    const std::string& hex = j["hex"].get_ref<const std::string&>();
    if (hex.size() % 2) return false;
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        auto nib = [](char c) {
            return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        };
        const int hi = nib(hex[i]), lo = nib(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// Object keys: a key that is text stands as itself; any other is "\0hex:" and its bytes in hex
// (a key that is text never holds a NUL, so the two cannot be confused).
std::string EncodeKey(const std::string& key) {
    nlohmann::json j = Encode(key);
    return j.is_string() ? key : std::string("\0hex:", 5) + j["hex"].get<std::string>();
}

bool DecodeKey(const std::string& encoded, std::string& key) {
    const std::string prefix("\0hex:", 5);
    if (encoded.compare(0, prefix.size(), prefix) != 0) {
        key = encoded;
        return encoded.find('\0') == std::string::npos;
    }
    return Decode(nlohmann::json{{"hex", encoded.substr(prefix.size())}}, key);
}

// The first free "<key>.damaged-N": what is set aside is never written over.
std::string AsideKey(const std::string& key) {
    for (int n = 1;; ++n) {
        std::string k = key + ".damaged-" + std::to_string(n);
        if (!sc_storage_has(k.c_str())) return k;
    }
}
}  // namespace

namespace Engine {

PrefStore::PrefStore(std::string path) : _path(std::move(path)) {
    if (_path == kMemory) return;
    char* raw = sc_storage_get(_path.c_str());
    if (!raw) return;  // first run
    const std::string text(raw);
    std::free(raw);
    nlohmann::json snapshot = nlohmann::json::parse(text, nullptr, false);
    const bool readable = !snapshot.is_discarded() && snapshot.is_object() &&
                          snapshot.value("format", "") == kFormat && snapshot.contains("values") &&
                          snapshot["values"].is_object();
    if (!readable) {
        const std::string aside = AsideKey(_path);
        sc_storage_set(aside.c_str(), text.c_str());
        Log::Error("The saved game in " + _path + " is not a store of ours; it is kept under " + aside +
                   " and the game starts fresh");
        return;
    }
    // A value that cannot be read is set aside with its key, never dropped; the others load.
    nlohmann::json unreadable = nlohmann::json::object();
    for (auto& [encodedKey, v] : snapshot["values"].items()) {
        std::string key;
        const bool keyOk = DecodeKey(encodedKey, key);
        std::string s;
        if (keyOk && v.is_object() && v.size() == 1 && v.contains("int") && v["int"].is_number_integer() &&
            v["int"].get<std::int64_t>() >= INT32_MIN && v["int"].get<std::int64_t>() <= INT32_MAX)
            _values[key] = static_cast<std::int32_t>(v["int"].get<std::int64_t>());
        else if (keyOk && v.is_object() && v.size() == 1 && v.contains("string") && Decode(v["string"], s))
            _values[key] = s;
        else
            unreadable[encodedKey] = v;
    }
    if (!unreadable.empty()) {
        const std::string aside = AsideKey(_path);
        sc_storage_set(aside.c_str(), unreadable.dump().c_str());
        std::string names;
        for (auto& [k, v] : unreadable.items()) names += (names.empty() ? "'" : ", '") + k + "'";
        Log::Error("Saved values in " + _path + " could not be read (" + names + "); they are kept under " +
                   aside);
    }
}

PrefStore::~PrefStore() { Commit(); }

bool PrefStore::Commit() {
    // One synchronous setItem is as far as a page can take a write: a sync asked for is done.
    if (!HasChanges()) {
        _syncNext = false;
        return true;
    }
    if (_path == kMemory) {
        _dirty.clear();
        _cleared = false;
        _syncNext = false;
        return true;
    }
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : _values) {
        const std::string k = EncodeKey(key);
        if (const auto* i = std::get_if<std::int32_t>(&value))
            values[k] = {{"int", *i}};
        else
            values[k] = {{"string", Encode(std::get<std::string>(value))}};
    }
    const nlohmann::json snapshot = {{"format", kFormat}, {"values", std::move(values)}};
    const int stored = sc_storage_set(_path.c_str(), snapshot.dump().c_str());
    if (stored != 1) {
        // The browser refused (storage full or switched off): the map keeps everything and the
        // next frame's commit tries again. One line per spell of refusals, not one a frame.
        if (!_failing)
            Log::Error("Could not save preferences to the browser's storage (" + _path +
                       (stored == 2 ? ": it is full" : "") + "); the changes stay pending");
        _failing = true;
        _problem = stored == 2 ? SaveProblem::DiskFull : SaveProblem::CannotWrite;
        return false;
    }
    if (_failing) Log::Info("Preferences are saved to the browser's storage again");
    _failing = false;
    _problem = SaveProblem::None;
    _dirty.clear();
    _cleared = false;
    _syncNext = false;
    return true;
}

std::string PrefStore::DefaultPath(const char*, const char*) { return "streamer-career.prefs"; }

bool PrefStore::InBrowser() { return true; }

}  // namespace Engine
