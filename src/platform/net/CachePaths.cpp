#include "platform/net/CachePaths.h"

#include "platform/log/Log.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string HomeFromPasswordFile() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry;
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr) {
        return {};
    }
    return found->pw_dir;
}

} // namespace

std::string DefaultDownloadCacheDirectory() {
    if (std::string own = Env("TIDEWAY_DOWNLOAD_CACHE_DIR"); !own.empty()) {
        return own;
    }
    // A relative XDG_CACHE_HOME is invalid by the XDG rules and would put downloads wherever
    // the game happened to be started.
    if (std::string cache = Env("XDG_CACHE_HOME"); !cache.empty()) {
        if (cache.front() == '/') {
            return cache + "/tideway/downloads";
        }
        LogWarning("download cache: ignoring XDG_CACHE_HOME, which is not an absolute path: " + cache);
    }
    std::string home = Env("HOME");
    if (home.empty()) {
        home = HomeFromPasswordFile();
    }
    if (home.empty()) {
        LogWarning("download cache: no home directory; keeping downloads in ./tideway-downloads");
        return "tideway-downloads";
    }
    return home + "/.cache/tideway/downloads";
}

} // namespace platform
