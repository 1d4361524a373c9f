// Decodes RIFF/WAVE files holding 16-bit PCM, mono or stereo: the one sound format the game
// ships. Everything else (8-bit, float, compressed, surround) is refused with a reason rather
// than guessed at. Sizes declared in the file are checked against the bytes present before
// anything is allocated, so a damaged file can never ask for a huge buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct WavData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples; // interleaved frames
};

// nullopt with `error` set ("8-bit samples; only 16-bit PCM is supported") when the bytes
// are not a usable clip.
std::optional<WavData> ParseWav(const uint8_t* bytes, size_t size, std::string& error);

} // namespace platform
