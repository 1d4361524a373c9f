// Every sound of the game, synthesised at start-up: no sound files ship with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct SynthClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;
    bool loop = false;
};

// All of them, in GameSoundNames() order. Deterministic: the same samples on every call.
std::vector<SynthClip> MakeGameSounds();
// One of them by name; a clip with no samples for a name the game does not have.
SynthClip MakeGameSound(const std::string& name);
std::vector<std::string> GameSoundNames();

} // namespace game
