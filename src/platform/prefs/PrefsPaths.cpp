#include "platform/prefs/PrefsPaths.h"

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

std::string DefaultPrefsDirectory() {
    // Empty counts as unset, as everywhere in the XDG rules.
    if (std::string own = Env("TIDEWAY_PREFS_DIR"); !own.empty()) {
        return own;
    }
    // A relative XDG_DATA_HOME is invalid and must be ignored; honouring it would scatter
    // saves over whatever directory the game was started from.
    if (std::string data = Env("XDG_DATA_HOME"); !data.empty()) {
        if (data.front() == '/') {
            return data + "/tideway";
        }
        LogWarning("prefs: ignoring XDG_DATA_HOME, which is not an absolute path: " + data);
    }
    std::string home = Env("HOME");
    if (home.empty()) {
        home = HomeFromPasswordFile();
    }
    if (home.empty()) {
        LogWarning("prefs: no home directory; keeping preferences in ./tideway-prefs");
        return "tideway-prefs";
    }
    return home + "/.local/share/tideway";
}

} // namespace platform
