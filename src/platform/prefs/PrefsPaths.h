// Where the preference files live on this machine.
#pragma once

#include <string>

namespace platform {

// $TIDEWAY_PREFS_DIR when set, else $XDG_DATA_HOME/tideway, else $HOME/.local/share/tideway.
// Only works the path out: the store creates the directory on its first save.
std::string DefaultPrefsDirectory();

} // namespace platform
