/*
 * Handles small files with plain POSIX calls and reports what the system refused through a result
 * and a text. Replace fills a temporary neighbour, syncs it and renames it over the target, so a
 * reader meets either the old content or the new. ReadSmall opens first and then judges the open
 * descriptor, so the file it checks is the one it reads. MoveToFreeName uses the exclusive rename
 * where the system has one and a hard link otherwise. Nothing is kept between calls.
 */
#include "engine/PrivateFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Engine::PrivateFile {

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

// "saves/a.json" gives "saves" and "a.json" gives ".". "/a.json" gives "/", because cutting at
// position 0 would leave an empty path that cannot be opened.
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// One write may take fewer bytes than asked, so what was taken is cut off the front and the rest
// is tried again. On false, errno still holds the cause for Replace to read.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A rename is only durable once the folder that holds the name is on the disk too.
void SyncFolder(const std::string& path) {
    const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Not reported as a failure: the rename has already happened, so the new content is in place.
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

}  // namespace

bool Replace(const std::string& path, std::string_view bytes, std::string& why) {
    // mkstemp creates the file exclusively (a link planted at the name makes it pick another),
    // with mode 0600 before a byte is in it.
    std::string tmp = path + ".tmp-XXXXXX";
    // mkstemp writes the name it chose over the X's, so from here on `tmp` is the real name for
    // the rename and the unlink.
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        why = "cannot create a file beside it: " + ErrnoText(errno);
        return false;
    }
    // Keeps the first failure, since the calls that clean up afterwards may set errno again.
    int err = 0;
    if (!WriteAll(fd, bytes))
        err = errno;
    else if (::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    // Renamed only after the sync and the close went through; otherwise a crash could leave the
    // name pointing at incomplete data.
    if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        why = ErrnoText(err);
        return false;
    }
    SyncFolder(path);
    return true;
}

ReadResult ReadSmall(const std::string& path, std::size_t maxBytes, std::string& out, std::string& why) {
    out.clear();
    // O_NOFOLLOW makes a link at the last part of the path fail with ELOOP, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) return ReadResult::Missing;
        why = err == ELOOP ? "it is a link" : ErrnoText(err);
        return err == ELOOP ? ReadResult::Refused : ReadResult::Failed;
    }
    struct stat st {};
    ReadResult result = ReadResult::Ok;
    if (::fstat(fd, &st) != 0) {
        why = ErrnoText(errno);
        result = ReadResult::Failed;
    } else if (!S_ISREG(st.st_mode)) {
        why = "it is not a regular file";
        result = ReadResult::Refused;
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        why = "it is larger than " + std::to_string(maxBytes) + " bytes";
        result = ReadResult::Refused;
    } else {
        // One byte more than allowed tells a file that grew since fstat from one that did not.
        out.resize(maxBytes + 1);
        std::size_t got = 0;
        // A read may return less than asked, so it repeats until the end of the file or a full
        // buffer. With maxBytes 100 the buffer holds 101, and a 101st byte means refusal.
        while (got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = ErrnoText(errno);
                result = ReadResult::Failed;
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        out.resize(got);
        if (result == ReadResult::Ok && got > maxBytes) {
            why = "it is larger than " + std::to_string(maxBytes) + " bytes";
            result = ReadResult::Refused;
        }
    }
    ::close(fd);
    // A caller gets the whole file or an empty string, not the part read before a failure.
    if (result != ReadResult::Ok) out.clear();
    return result;
}

MoveResult MoveToFreeName(const std::string& from, const std::string& to, std::string& why) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return MoveResult::Ok;
    if (errno == EEXIST) return MoveResult::Taken;
    // A file system without the exclusive rename: a hard link is just as exclusive.
    if (errno != EINVAL && errno != ENOSYS) {
        why = ErrnoText(errno);
        return MoveResult::Failed;
    }
#endif
    if (::link(from.c_str(), to.c_str()) == 0) {
        // For a moment the file has both names. If the old one cannot be removed, the new one is
        // taken back and the move counts as failed.
        if (::unlink(from.c_str()) != 0) {
            why = ErrnoText(errno);
            ::unlink(to.c_str());
            return MoveResult::Failed;
        }
        return MoveResult::Ok;
    }
    if (errno == EEXIST) return MoveResult::Taken;
    why = ErrnoText(errno);
    return MoveResult::Failed;
}

bool Remove(const std::string& path, std::string& why) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    why = ErrnoText(errno);
    return false;
}

}  // namespace Engine::PrivateFile
