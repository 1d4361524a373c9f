// Puts the game's sounds into the engine's clip registry: the effects and music synthesised
// at build time, and the captain's speeches spoken at build time.
#pragma once

#include <string>

namespace game {

// The build's sound folder; returns how many clips were found. Without the folder (a tool or
// test run from elsewhere) the sounds are synthesised here instead, which takes longer.
int RegisterGameClips(const std::string& soundDirectory);
// The captain's clips ("CaptainOpening1", "CaptainArrival1", …) from the build's voice folder;
// returns how many were found.
int RegisterCaptainClips(const std::string& voiceDirectory);

} // namespace game
