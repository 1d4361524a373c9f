/*
 * Names the places tried for the download cache's folder and leaves the choosing to
 * ResolveUserDirectory.
 */
#include "platform/net/CachePaths.h"

#include "platform/system/UserDirectories.h"

namespace platform {

std::string DefaultDownloadCacheDirectory() {
    return ResolveUserDirectory({"TIDEWAY_DOWNLOAD_CACHE_DIR", "XDG_CACHE_HOME", ".cache", "tideway/downloads",
                                 "tideway-downloads", "download cache"});
}

} // namespace platform
