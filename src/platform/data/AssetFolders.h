// Where the game finds the folders the build writes for it (sounds, voice, fonts) and the
// program's own path, which both the content and these folders are found from.
#pragma once

#include <string>

namespace platform {

// The running program's path, whatever the working directory and however it was started (a
// launcher finds the game on PATH, so argv[0] is often a bare name); argv[0] when the system
// cannot say.
std::string ExecutablePath(const std::string& argv0);

// The folder `name` beside the executable (a build tree), else beside the content folder (an
// install: share/tideway/content beside share/tideway/sounds). When neither exists, the one
// beside the executable, so that whatever complains names the place a build would fill.
std::string LocateAssetFolder(const std::string& name, const std::string& executablePath,
                              const std::string& contentDirectory);

} // namespace platform
