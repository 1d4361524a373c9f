// Registers the player's on-screen and tilt controls with the engine's type registry.
#pragma once

namespace game {
void RegisterControlBehaviours();
}
