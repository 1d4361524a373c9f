// Registers the ship behaviours with the engine's type registry, by their class names.
#pragma once

namespace game {
void RegisterShipBehaviours();
}
