// Files in memory for the preference store: the fuzzer hands it any bytes as prefs.dat or
// prefs.bak without touching the disk, and every save the store makes can be read back.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/FileOps.h"

namespace fuzz {

// Keeps each file as a string under its full path, compared exactly as spelt. An open handle maps
// to a path rather than to the bytes, so writing goes from handle to path to entry in files.
// Nothing is buffered, which is why the sync calls have nothing to do.
class MemoryFileOps final : public platform::FileOps {
public:
    // Open to the caller, who can put bytes in before a load and inspect them after a save.
    std::map<std::string, std::string> files;

    platform::FileStatus CreateTempFile(const std::string& directory, const std::string& namePrefix,
                                        platform::FileHandle& handle, std::string& path) override {
        // The handle number also makes the name unique: in "/prefs" with prefix "tmp", the first
        // call gives "/prefs/tmp3" and handle 3, the next "/prefs/tmp4" and handle 4.
        path = directory + "/" + namePrefix + std::to_string(nextHandle_);
        handle = nextHandle_++;
        open_[handle] = path;
        files[path].clear();
        return {};
    }
    platform::FileStatus WriteAll(platform::FileHandle handle, std::string_view bytes) override {
        auto it = open_.find(handle);
        if (it == open_.end()) {
            return platform::FileStatus::Failure("write: bad handle");
        }
        // Appends, so several writes through one handle add up.
        files[it->second].append(bytes);
        return {};
    }
    platform::FileStatus SyncFile(platform::FileHandle handle) override { return {}; }
    platform::FileStatus Close(platform::FileHandle handle) override {
        // erase returns how many entries it removed, so closing a handle twice fails the second
        // time.
        return open_.erase(handle) ? platform::FileStatus{} : platform::FileStatus::Failure("close: bad handle");
    }
    platform::FileStatus Rename(const std::string& from, const std::string& to) override {
        auto it = files.find(from);
        if (it == files.end()) {
            return platform::FileStatus::Failure("rename " + from + ": no such file");
        }
        // The bytes are moved out before the old entry goes, so renaming a file to itself keeps
        // its contents. An existing target is replaced.
        std::string bytes = std::move(it->second);
        files.erase(it);
        files[to] = std::move(bytes);
        return {};
    }
    platform::FileStatus Link(const std::string& existing, const std::string& to) override {
        auto it = files.find(existing);
        // Unlike Rename, this refuses an existing target. The new name gets a copy, so later
        // writes to one do not show in the other.
        if (it == files.end() || files.count(to)) {
            return platform::FileStatus::Failure("link " + existing + " -> " + to + ": refused");
        }
        files[to] = it->second;
        return {};
    }
    platform::FileStatus SyncDirectory(const std::string& directory) override { return {}; }
    platform::FileStatus ReadWholeFile(const std::string& path, std::string& contents) override {
        auto it = files.find(path);
        if (it == files.end()) {
            return platform::FileStatus::Failure("read " + path + ": no such file");
        }
        contents = it->second;
        return {};
    }
    platform::FileStatus Remove(const std::string& path) override {
        // Removing a missing file still succeeds.
        files.erase(path);
        return {};
    }
    bool Exists(const std::string& path) override {
        if (files.count(path) || path == kDirectory) {
            return true;
        }
        return false;
    }
    platform::FileStatus CreateDirectories(const std::string& directory) override { return {}; }
    platform::FileStatus ListDirectory(const std::string& directory, std::vector<std::string>& names) override {
        names.clear();
        const std::string prefix = directory + "/";
        for (const auto& [path, bytes] : files) {
            // Direct children only: for "/prefs", "/prefs/a" is listed as "a" and "/prefs/old/a"
            // is left out. An unknown directory gives an empty list and success.
            if (path.rfind(prefix, 0) == 0 && path.find('/', prefix.size()) == std::string::npos) {
                names.push_back(path.substr(prefix.size()));
            }
        }
        return {};
    }

    static constexpr const char* kDirectory = "/prefs";

private:
    std::map<platform::FileHandle, std::string> open_;
    // Only ever rises, so a closed handle's number is not given out again.
    platform::FileHandle nextHandle_ = 3;
};

} // namespace fuzz
