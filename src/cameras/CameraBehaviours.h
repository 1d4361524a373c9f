// Registers the camera behaviours with the engine's type registry.
#pragma once

namespace game {
void RegisterCameraBehaviours();
}
