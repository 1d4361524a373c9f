// Puts the game's sounds into the engine's clip registry: the synthesised effects and music,
// and the captain's speeches spoken at build time.
#pragma once

#include <string>

namespace game {

// Synthesises every effect and loop once per process; later calls do nothing.
void RegisterGameClips();
// The captain's clips ("CaptainOpening1", "CaptainArrival1", …) from the build's voice folder;
// returns how many were found.
int RegisterCaptainClips(const std::string& voiceDirectory);

} // namespace game
