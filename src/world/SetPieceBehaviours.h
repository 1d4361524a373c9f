#pragma once

namespace game {

// Registers the set pieces: scenery that moves when the player's vehicle reaches it.
void RegisterSetPieces();

} // namespace game
