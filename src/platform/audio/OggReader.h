// Reads Ogg Vorbis clips, mono or stereo: the format the game's sounds and voices ship in.
// Reading is split in two so that start-up stays quick: ReadOggInfo walks the file's pages
// (each checksum, a single stream, an end-of-stream page) and reads the identification header,
// which gives the rate, the channels and the exact length without decoding anything; DecodeOgg
// makes the samples when the clip is first needed. A damaged or truncated file fails
// ReadOggInfo with a reason, so it is skipped at start-up rather than found out while playing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct OggInfo {
    int sampleRate = 0;
    int channels = 0;
    size_t frames = 0;
};

// nullopt with `error` set ("the page at byte 4096 fails its checksum (damaged file)") when
// the bytes are not a usable clip.
std::optional<OggInfo> ReadOggInfo(const uint8_t* bytes, size_t size, std::string& error);

// Exactly info.frames interleaved frames. Should the stream still break off early, `error`
// says where and the rest is silence, so the clip keeps the length it was announced with.
std::vector<int16_t> DecodeOgg(const uint8_t* bytes, size_t size, const OggInfo& info, std::string& error);

} // namespace platform
