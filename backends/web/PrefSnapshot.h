#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/SaveStore.h"

namespace Engine::Web {

// The page keeps the whole map as one JSON text under one key: this is its format, apart from
// the browser so that it can be checked and fuzzed anywhere.
std::string EncodeSnapshot(const PrefMap& values);

struct DecodedSnapshot {
    bool readable = false;                    // a snapshot of ours at all
    PrefMap values;                           // every value that reads
    std::string unreadable;                   // the entries that do not, as a JSON object; empty when none
    std::vector<std::string> unreadableKeys;  // their keys as stored, for the log
};
DecodedSnapshot DecodeSnapshot(std::string_view text);

}  // namespace Engine::Web
