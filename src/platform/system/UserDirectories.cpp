#include "platform/system/UserDirectories.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include "platform/log/Log.h"

namespace platform {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// For a process started without HOME (some service managers do that).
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

std::string ResolveUserDirectory(const UserDirectory& d) {
    // Empty counts as unset, as everywhere in the XDG rules.
    if (std::string own = Env(d.overrideVariable); !own.empty()) {
        return own;
    }
    // A relative XDG path is invalid and must be ignored; honouring it would scatter the files
    // over whatever directory the game was started from.
    if (std::string xdg = Env(d.xdgVariable); !xdg.empty()) {
        if (xdg.front() == '/') {
            return xdg + "/" + d.below;
        }
        LogWarning(std::string(d.what) + ": ignoring " + d.xdgVariable + ", which is not an absolute path: " + xdg);
    }
    std::string home = Env("HOME");
    if (home.empty()) {
        home = HomeFromPasswordFile();
    }
    if (home.empty()) {
        LogWarning(std::string(d.what) + ": no home directory; keeping them in ./" + d.withoutHome);
        return d.withoutHome;
    }
    return home + "/" + d.underHome + "/" + d.below;
}

} // namespace platform
