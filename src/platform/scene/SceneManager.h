// Scene loading as behaviours see it: by name, carried out at the start of the next frame.
#pragma once

#include <string>

namespace platform {

class SceneManager {
public:
    static void LoadScene(const std::string& name);
    static const std::string& ActiveSceneName();
};

} // namespace platform
