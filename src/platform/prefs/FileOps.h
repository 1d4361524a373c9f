// The few file operations the preference store needs, behind an interface so that the
// tests can make any one of them fail, write short, or stop the save dead.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;

// Empty error means the call worked; otherwise it names the call, the path and the reason.
struct FileStatus {
    std::string error;
    bool noSpace = false; // the disk (or the user's quota) is full: the player can do something about it

    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }

    static FileStatus Success() { return {}; }
    static FileStatus Failure(std::string why) {
        if (why.empty()) {
            why = "unknown error";
        }
        return FileStatus{std::move(why)};
    }
    static FileStatus NoSpace(std::string why) {
        FileStatus status = Failure(std::move(why));
        status.noSpace = true;
        return status;
    }
};

class FileOps {
public:
    virtual ~FileOps() = default;

    // Creates and opens a file that did not exist before, named namePrefix plus a unique
    // suffix, inside directory (so that a later rename stays on the same file system).
    virtual FileStatus CreateTempFile(const std::string& directory, const std::string& namePrefix,
                                      FileHandle& handle, std::string& path) = 0;
    // Everything or an error: a short write is never reported as success.
    virtual FileStatus WriteAll(FileHandle handle, std::string_view bytes) = 0;
    virtual FileStatus SyncFile(FileHandle handle) = 0;
    // The handle is released even when this reports an error.
    virtual FileStatus Close(FileHandle handle) = 0;
    // Atomically replaces to when it exists.
    virtual FileStatus Rename(const std::string& from, const std::string& to) = 0;
    // Fails when to already exists.
    virtual FileStatus Link(const std::string& existing, const std::string& to) = 0;
    // Makes the renames and links done inside directory survive a power cut.
    virtual FileStatus SyncDirectory(const std::string& directory) = 0;
    virtual FileStatus ReadWholeFile(const std::string& path, std::string& contents) = 0;
    // A path that is already gone counts as removed.
    virtual FileStatus Remove(const std::string& path) = 0;
    // False only when the path is certainly absent; a failed look-up says true, so that
    // callers go on to the real operation and get its error.
    virtual bool Exists(const std::string& path) = 0;
    // Creates directory and any missing parents; fine when it already exists.
    virtual FileStatus CreateDirectories(const std::string& directory) = 0;
    // Names of the entries in directory, without "." and "..", in no particular order.
    virtual FileStatus ListDirectory(const std::string& directory, std::vector<std::string>& names) = 0;
};

} // namespace platform
