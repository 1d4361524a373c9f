// Where downloads are kept on this machine.
#pragma once

#include <string>

namespace platform {

// $TIDEWAY_DOWNLOAD_CACHE_DIR when set (tests), else $XDG_CACHE_HOME/tideway/downloads, else
// $HOME/.cache/tideway/downloads. Only works the path out: the cache creates the folder.
std::string DefaultDownloadCacheDirectory();

} // namespace platform
