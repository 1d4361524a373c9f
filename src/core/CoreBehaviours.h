// Registers the game-core behaviours with the engine's type registry.
#pragma once

namespace game {
void RegisterCoreBehaviours();
}
