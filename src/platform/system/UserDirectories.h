// Where a kind of per-user file lives, by the XDG rules: an override variable of our own (tests,
// portable installs), else the XDG variable when it is an absolute path, else the usual folder
// under the home directory, else a folder beside where the game was started.
#pragma once

#include <string>

namespace platform {

struct UserDirectory {
    const char* overrideVariable; // e.g. "TIDEWAY_PREFS_DIR": taken as it stands
    const char* xdgVariable;      // e.g. "XDG_DATA_HOME"
    const char* underHome;        // its default below $HOME, e.g. ".local/share"
    const char* below;            // our folder below the XDG one, e.g. "tideway"
    const char* withoutHome;      // e.g. "tideway-prefs", when there is no home at all
    const char* what;             // names the files in warnings, e.g. "prefs"
};

// Only works the path out; whoever writes there creates the folder.
std::string ResolveUserDirectory(const UserDirectory& d);

} // namespace platform
