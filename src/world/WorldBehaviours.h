#pragma once

namespace game {

// Registers the level events and set pieces.
void RegisterWorldBehaviours();

} // namespace game
