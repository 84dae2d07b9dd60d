#pragma once
// The player's consent answer as the simulated consent service keeps it: a small JSON file of its
// own beside the game's save, "<prefs>.consent.json". Every read and write of that file is here.
// New fields of the answer go into `StoredAnswer` and its two text functions; a file without
// them (from an older version) still reads, and a field this version does not know is skipped.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Json.h"
#include "sdk/consent/ConsentService.h"

namespace Sdk::Consent {

struct StoredAnswer {
    ConsentChoice choice = ConsentChoice::None;  // Accepted or Declined: None is never stored
    // The answer as the standard signal: the "IABTCF_" values (the TC string among them, under
    // "IABTCF_TCString"), kept beside the choice as fields of their own. Empty in older files.
    Engine::JsonBox tcf = Engine::JsonBox::Object();
};

// A file larger than this is not an answer of ours and is not read.
inline constexpr std::size_t kMaxStoredAnswerBytes = 64 * 1024;

// {"choice": "Accepted", "IABTCF_TCString": "...", ...}
std::string EncodeAnswer(const StoredAnswer& answer);
// The answer in `text`; Engine::DataError naming the field when it is not one.
StoredAnswer DecodeAnswer(std::string_view text);

// The file at `path` (":memory:" keeps nothing). Problems are logged as one line each, quoting
// the path; a file that cannot be read is ignored (the worst that happens is that the form is
// asked again) and left where it is.
std::optional<StoredAnswer> LoadAnswer(const std::string& path);
// False when the answer could not be kept: the game then says it is not stored.
bool SaveAnswer(const std::string& path, const StoredAnswer& answer);
// Forgets the answer; false (logged) when the file could not be removed.
bool ForgetAnswer(const std::string& path);

}  // namespace Sdk::Consent
