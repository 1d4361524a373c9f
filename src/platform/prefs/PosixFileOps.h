// FileOps on POSIX system calls: mkstemp temp files, checked writes, fsync of files and
// of directories.
#pragma once

#include "platform/prefs/FileOps.h"

#include <functional>
#include <sys/types.h>

namespace platform {

class PosixFileOps final : public FileOps {
public:
    // The write system call, replaceable so that tests can force short and interrupted writes.
    using WriteCall = std::function<ssize_t(int fd, const void* data, size_t size)>;

    PosixFileOps();
    explicit PosixFileOps(WriteCall writeCall);

    FileStatus CreateTempFile(const std::string& directory, const std::string& namePrefix, FileHandle& handle,
                              std::string& path) override;
    FileStatus WriteAll(FileHandle handle, std::string_view bytes) override;
    FileStatus SyncFile(FileHandle handle) override;
    FileStatus Close(FileHandle handle) override;
    FileStatus Rename(const std::string& from, const std::string& to) override;
    FileStatus Link(const std::string& existing, const std::string& to) override;
    FileStatus SyncDirectory(const std::string& directory) override;
    FileStatus ReadWholeFile(const std::string& path, std::string& contents) override;
    FileStatus Remove(const std::string& path) override;
    bool Exists(const std::string& path) override;
    FileStatus CreateDirectories(const std::string& directory) override;
    FileStatus ListDirectory(const std::string& directory, std::vector<std::string>& names) override;

private:
    WriteCall write_;
};

// The one instance the game uses.
PosixFileOps& SystemFileOps();

} // namespace platform
