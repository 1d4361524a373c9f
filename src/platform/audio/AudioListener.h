// Where the scene is heard from; every scene that makes sound needs one enabled listener
// (usually on the camera). Sounds are 2D, so its position does not matter, only that it is
// there: without one the audio service warns once per scene and plays anyway.
//
// The listener volume scales everything: 0 silences every voice, including those started
// while it is 0, until it is raised again. It belongs to the current engine's audio service;
// without a service it reads 1 and setting it does nothing.
#pragma once

#include "platform/scene/Component.h"

namespace platform {

class AudioListener : public Component {
public:
    static float volume();
    static void SetVolume(float volume); // clamped to 0 … 1
};

} // namespace platform
