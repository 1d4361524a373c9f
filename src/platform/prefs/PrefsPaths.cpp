/*
 * Hands the variable and folder names to ResolveUserDirectory, which works out the path.
 */
#include "platform/prefs/PrefsPaths.h"

#include "platform/system/UserDirectories.h"

namespace platform {

std::string DefaultPrefsDirectory() {
    return ResolveUserDirectory(
        {"TIDEWAY_PREFS_DIR", "XDG_DATA_HOME", ".local/share", "tideway", "tideway-prefs", "prefs"});
}

} // namespace platform
