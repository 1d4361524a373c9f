/*
 * Wraps POSIX file calls so that a failure comes back as a FileStatus naming the path or
 * descriptor and the system's reason, with lack of space kept apart from other errors. The methods
 * share no state but the write function, so the order of calls is up to the caller. A replacement
 * that survives a power cut needs CreateTempFile, WriteAll, SyncFile, Close, Rename, then
 * SyncDirectory; renaming before the sync could leave the final name on incomplete data.
 */
#include "platform/prefs/PosixFileOps.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

std::string Reason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

FileStatus Fail(const std::string& what, int error) {
    std::string why = what + ": " + Reason(error);
    // A used-up quota (EDQUOT) counts as a full disk (ENOSPC).
    return error == ENOSPC || error == EDQUOT ? FileStatus::NoSpace(std::move(why)) : FileStatus::Failure(std::move(why));
}

std::string HandleName(FileHandle handle) {
    return "file descriptor " + std::to_string(handle);
}

// "a/b" gives "a", "/a" gives "/" and "a" gives ".". A trailing slash is not stripped, and
// CreateDirectories never passes one.
std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

} // namespace

PosixFileOps::PosixFileOps() : write_(::write) {}

// An empty function falls back to ::write, so write_ can be called whichever constructor ran.
PosixFileOps::PosixFileOps(WriteCall writeCall)
    : write_(writeCall ? std::move(writeCall) : WriteCall(::write)) {}

FileStatus PosixFileOps::CreateTempFile(const std::string& directory, const std::string& namePrefix,
                                        FileHandle& handle, std::string& path) {
    // Reset first, so a failed call leaves kNoFile rather than an old descriptor; path is set only
    // on success.
    handle = kNoFile;
    // mkstemp overwrites the six X's in place, so pattern afterwards holds the real name. The file
    // is made in the given directory because rename cannot cross file systems.
    std::string pattern = directory + "/" + namePrefix + "XXXXXX";
    int fd;
    do {
        fd = ::mkstemp(pattern.data());
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return Fail("create temp file " + pattern, errno);
    }
    // The game may spawn helpers (xdg-open); they have no business holding our half-written file.
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    handle = fd;
    path = pattern;
    return FileStatus::Success();
}

FileStatus PosixFileOps::WriteAll(FileHandle handle, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked: if 4 of 10 go out, the next call starts at
        // offset 4 and asks for 6. Empty input makes no call and succeeds.
        const ssize_t wrote = write_(handle, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Fail("write to " + HandleName(handle) + " after " + std::to_string(done) + " of " +
                            std::to_string(bytes.size()) + " bytes",
                        errno);
        }
        // A count above what was asked for would push done past the size, and the next subtraction
        // would wrap round.
        if (wrote == 0 || static_cast<size_t>(wrote) > bytes.size() - done) {
            // Retrying a write that makes no progress would spin for ever.
            return FileStatus::Failure("write to " + HandleName(handle) + " stopped after " +
                                       std::to_string(done) + " of " + std::to_string(bytes.size()) +
                                       " bytes");
        }
        done += static_cast<size_t>(wrote);
    }
    return FileStatus::Success();
}

FileStatus PosixFileOps::SyncFile(FileHandle handle) {
#ifdef __APPLE__
    // Plain fsync on macOS stops at the drive's cache.
    if (::fcntl(handle, F_FULLFSYNC) == 0) {
        return FileStatus::Success();
    }
#endif
    // On macOS this is the fallback when the file system refuses F_FULLFSYNC.
    int result;
    do {
        result = ::fsync(handle);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        return Fail("fsync " + HandleName(handle), errno);
    }
    return FileStatus::Success();
}

FileStatus PosixFileOps::Close(FileHandle handle) {
    // Never retried: after EINTR the descriptor is already gone on Linux and may have been reused.
    if (::close(handle) != 0 && errno != EINTR) {
        return Fail("close " + HandleName(handle), errno);
    }
    return FileStatus::Success();
}

// An existing target is replaced in one step, so a reader finds either the old file or the new
// one. The change is sure to be on disk only after SyncDirectory.
FileStatus PosixFileOps::Rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return Fail("rename " + from + " to " + to, errno);
    }
    return FileStatus::Success();
}

// Unlike Rename, this fails when the new name is already taken. Afterwards both names refer to the
// same file, and no data is copied.
FileStatus PosixFileOps::Link(const std::string& existing, const std::string& to) {
    if (::link(existing.c_str(), to.c_str()) != 0) {
        return Fail("hard link " + existing + " as " + to, errno);
    }
    return FileStatus::Success();
}

FileStatus PosixFileOps::SyncDirectory(const std::string& directory) {
    int fd;
    do {
        fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return Fail("open directory " + directory, errno);
    }
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    // Saved before close, which may overwrite errno; it only means something when result is not 0.
    const int syncError = errno;
    ::close(fd);
    // EINVAL: this file system cannot sync a directory; there is nothing more we could do.
    if (result != 0 && syncError != EINVAL) {
        return Fail("fsync directory " + directory, syncError);
    }
    return FileStatus::Success();
}

// A missing file is a failure like any other here. After a failure contents is empty, never half a
// file.
FileStatus PosixFileOps::ReadWholeFile(const std::string& path, std::string& contents) {
    contents.clear();
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return Fail("open " + path, errno);
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int readError = errno;
            ::close(fd);
            contents.clear();
            return Fail("read " + path, readError);
        }
        if (got == 0) {
            break;
        }
        contents.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return FileStatus::Success();
}

// A file that is already gone counts as removed, so the call can be repeated.
FileStatus PosixFileOps::Remove(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return Fail("remove " + path, errno);
    }
    return FileStatus::Success();
}

bool PosixFileOps::Exists(const std::string& path) {
    struct stat info;
    // lstat does not follow links, so a symbolic link whose target is missing still exists here.
    if (::lstat(path.c_str(), &info) == 0) {
        return true;
    }
    // Only these two errors prove that nothing is there. Others, such as a denied search
    // permission, leave it open, and the answer is then true.
    return errno != ENOENT && errno != ENOTDIR;
}

FileStatus PosixFileOps::CreateDirectories(const std::string& directory) {
    if (directory.empty()) {
        return FileStatus::Failure("create directory: empty path");
    }
    size_t end = 0;
    while (end != std::string::npos) {
        // Walks the path one level at a time: "/a/b" gives "/a" and then "/a/b". Searching from
        // end + 1 passes over the leading slash, and the last round has end == npos, which makes
        // substr take the whole path.
        end = directory.find('/', end + 1);
        const std::string prefix = directory.substr(0, end);
        // Doubled or trailing slashes give a prefix such as "a/", whose directory was already
        // handled as "a".
        if (prefix.empty() || prefix.back() == '/') {
            continue;
        }
        if (::mkdir(prefix.c_str(), 0700) == 0) {
            // The new directory's own entry must reach the disk too, or a power cut could undo it.
            if (FileStatus synced = SyncDirectory(ParentOf(prefix)); !synced) {
                return synced;
            }
            continue;
        }
        const int mkdirError = errno;
        struct stat info;
        // stat follows links, so a symbolic link to a directory is accepted as a level of the
        // path.
        if (mkdirError == EEXIST && ::stat(prefix.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                return FileStatus::Failure("create directory " + prefix + ": exists and is not a directory");
            }
            continue;
        }
        return Fail("create directory " + prefix, mkdirError);
    }
    return FileStatus::Success();
}

FileStatus PosixFileOps::ListDirectory(const std::string& directory, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) {
        return Fail("list directory " + directory, errno);
    }
    for (;;) {
        // readdir returns null both at the end and on an error; only errno tells them apart, so it
        // is cleared before each call.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            const int readError = errno;
            ::closedir(dir);
            if (readError != 0) {
                names.clear();
                return Fail("list directory " + directory, readError);
            }
            return FileStatus::Success();
        }
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
}

// Built on the first call, so it can also be used while other static objects are being
// constructed.
PosixFileOps& SystemFileOps() {
    static PosixFileOps ops;
    return ops;
}

} // namespace platform
