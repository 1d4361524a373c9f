/*
 * Finds the running program and the asset folders that lie near it or near the content. The file
 * system calls take an error code, so a path that cannot be examined counts as absent and the next
 * candidate is tried.
 */
#include "platform/data/AssetFolders.h"

#include <filesystem>

namespace platform {
namespace fs = std::filesystem;

std::string ExecutablePath(const std::string& argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) {
        return self.string();
    }
    return argv0;
}

std::string LocateAssetFolder(const std::string& name, const std::string& executablePath,
                              const std::string& contentDirectory) {
    std::error_code ec;
    // Resolving links first means that a program started through a symbolic link is searched for
    // beside its real file.
    const fs::path besideExe = fs::weakly_canonical(fs::path(executablePath), ec).parent_path() / name;
    if (fs::is_directory(besideExe, ec)) {
        return besideExe.string();
    }
    fs::path content = fs::absolute(fs::path(contentDirectory), ec).lexically_normal();
    if (!content.has_filename()) {
        content = content.parent_path(); // "content/" names the same folder as "content"
    }
    const fs::path besideContent = content.parent_path() / name;
    // An empty content directory names no place, so whatever was derived from it is ignored.
    if (!contentDirectory.empty() && fs::is_directory(besideContent, ec)) {
        return besideContent.string();
    }
    return besideExe.string();
}

} // namespace platform
