#pragma once
// The small files the game keeps beside the player's save (the consent answer, a damaged save set
// aside). They live in a folder other programs may write to, so nothing here follows a link
// planted at one of their names, opens a pipe or a device, or reads an endless file; whatever is
// written is the player's only from its first byte and is either there whole or not at all.

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::PrivateFile {

// Replaces `path` with `bytes`: they go into a new private file in the same folder (created
// exclusively, mode 0600), are synced, and that file is renamed over `path` (a link there is
// replaced, never followed); the folder is synced last. On failure `path` is untouched, nothing
// is left behind and `why` says what failed.
bool Replace(const std::string& path, std::string_view bytes, std::string& why);

enum class ReadResult {
    Ok,       // `out` holds the whole file
    Missing,  // nothing at `path`
    Refused,  // a link, a folder, a pipe, a device, or larger than `maxBytes`: left alone
    Failed    // it could not be read
};
// Reads `path` whole when it is a regular file (not a link to one) of at most `maxBytes`. Opening
// never blocks, so a pipe planted at the name cannot stall the game.
ReadResult ReadSmall(const std::string& path, std::size_t maxBytes, std::string& out, std::string& why);

enum class MoveResult { Ok, Taken, Failed };
// Renames `from` to `to` only while nothing (not even a dangling link) is at `to`: Taken when
// something is, and `from` stays where it was.
MoveResult MoveToFreeName(const std::string& from, const std::string& to, std::string& why);

// Removes `path` (a link itself, not what it points to). Missing counts as removed.
bool Remove(const std::string& path, std::string& why);

}  // namespace Engine::PrivateFile
