/*
 * Turns the preference map into one JSON text and back. Strings that pass as text are stored as
 * they are and others in hex, wrapped one way for values and another for object keys, which JSON
 * limits to strings. Reading checks the envelope first, then takes the entries one at a time, so a
 * bad entry does not cost the rest.
 */
#include "backends/web/PrefSnapshot.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace Engine::Web {
namespace {

// Reading compares this whole, so changing it makes snapshots stored earlier come back as not
// readable.
constexpr const char* kFormat = "streamer-career prefs 1";

bool ValidUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length: 0xC3 >> 5 is 6, so two bytes; a
        // stray 0x80 matches no pattern and gives 0.
        const int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // Checked before the loop below, which would otherwise index past the end on a cut-off
        // sequence.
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
    // The bytes must be unsigned here: a negative char would shift to a negative index. 0xFF
    // becomes "ff".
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
    // An even length keeps hex[i + 1] inside the string.
    if (hex.size() % 2) return false;
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        auto nib = [](char c) {
            return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        };
        const int hi = nib(hex[i]), lo = nib(hex[i + 1]);
        // A failure here leaves the bytes decoded so far in `out`, so callers use it only on true.
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// Object keys: a key that is text stands as itself; any other is "\0hex:" and its bytes in hex
// (a key that is text never holds a NUL, so the two cannot be confused).
std::string EncodeKey(const std::string& key) {
    nlohmann::json j = Encode(key);
    // The length 5 is given because the literal starts with a NUL, at which the string would
    // otherwise end up empty.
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

}  // namespace

std::string EncodeSnapshot(const PrefMap& values) {
    // Made an object explicitly: a default json is null, and an empty map would then fail the
    // reader's is_object check.
    nlohmann::json all = nlohmann::json::object();
    for (const auto& [key, slot] : values) {
        const std::string k = EncodeKey(key);
        if (const auto* i = std::get_if<std::int32_t>(&slot.value))
            all[k] = {{"int", *i}};
        else
            all[k] = {{"string", Encode(std::get<std::string>(slot.value))}};
    }
    const nlohmann::json snapshot = {{"format", kFormat}, {"values", std::move(all)}};
    return snapshot.dump();
}

DecodedSnapshot DecodeSnapshot(std::string_view text) {
    DecodedSnapshot out;
    // With exceptions off, malformed text gives a discarded value, tested first below.
    nlohmann::json snapshot = nlohmann::json::parse(text, nullptr, false);
    out.readable = !snapshot.is_discarded() && snapshot.is_object() && snapshot.contains("format") &&
                   snapshot["format"].is_string() && snapshot["format"] == kFormat &&
                   snapshot.contains("values") && snapshot["values"].is_object();
    if (!out.readable) return out;
    // A value that cannot be read is set aside with its key, never dropped; the others load.
    nlohmann::json unreadable = nlohmann::json::object();
    for (auto& [encodedKey, v] : snapshot["values"].items()) {
        std::string key;
        const bool keyOk = DecodeKey(encodedKey, key);
        std::string s;
        // Unsigned numbers are compared as unsigned, since a huge one could turn negative as
        // int64. 2147483647 loads; 2147483648 is set aside.
        if (keyOk && v.is_object() && v.size() == 1 && v.contains("int") && v["int"].is_number_integer() &&
            (v["int"].is_number_unsigned()
                 ? v["int"].get<std::uint64_t>() <= INT32_MAX
                 : v["int"].get<std::int64_t>() >= INT32_MIN && v["int"].get<std::int64_t>() <= INT32_MAX))
            out.values[key] = PrefSlot{static_cast<std::int32_t>(v["int"].get<std::int64_t>())};
        else if (keyOk && v.is_object() && v.size() == 1 && v.contains("string") && Decode(v["string"], s))
            out.values[key] = PrefSlot{s};
        else {
            // Filed under the stored key, as the decoded one may not exist.
            unreadable[encodedKey] = v;
            out.unreadableKeys.push_back(encodedKey);
        }
    }
    if (!unreadable.empty()) out.unreadable = unreadable.dump();
    return out;
}

}  // namespace Engine::Web
