// Ogg Vorbis encoding for the build-time tools (and the tests that need real Ogg files): the
// game ships its clips compressed, because the first download of the browser build must stay
// small. Quality is libvorbis' VBR scale, from -0.1 (smallest) to 1 (best).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// The whole file's bytes; empty when libvorbis refuses the rate, the channel count or the
// quality. The output depends only on the inputs, so rebuilding changes no file.
std::vector<uint8_t> EncodeOggVorbis(int sampleRate, int channels, const std::vector<int16_t>& samples,
                                     float quality);

// Written to a temp file and renamed, so an interrupted build never leaves half a clip behind.
bool WriteOggVorbis(const std::string& path, int sampleRate, int channels,
                    const std::vector<int16_t>& samples, float quality);

} // namespace tools
