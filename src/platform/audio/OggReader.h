// Reads Ogg Vorbis clips, mono or stereo: the format the game's sounds and voices ship in.
// Reading is split in two so that start-up stays quick: ReadOggInfo walks the file's pages
// (each checksum, a single stream, an end-of-stream page) and reads the identification header,
// which gives the rate, the channels and the exact length without decoding anything; DecodeOgg
// makes the samples when the clip is first needed. A damaged or truncated file fails
// ReadOggInfo with a reason, so it is skipped at start-up rather than found out while playing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct stb_vorbis;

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

// Decodes a clip a piece at a time, for clips too long to keep decoded whole (music, the sea).
// What it gives is what DecodeOgg gives, frame for frame: exactly info.frames frames, silence
// after a stream that breaks off early. Holds the encoded bytes while it lives.
class OggStreamDecoder {
public:
    OggStreamDecoder(std::shared_ptr<const std::vector<uint8_t>> bytes, const OggInfo& info);
    ~OggStreamDecoder();
    OggStreamDecoder(const OggStreamDecoder&) = delete;
    OggStreamDecoder& operator=(const OggStreamDecoder&) = delete;

    // `frames` interleaved frames into `out`, going round to the first frame at the end when
    // `loop`, so a loop's seam falls inside one read like any other frame. Fewer only at the
    // end of a clip that does not loop (0 once it is over). The first problem met (headers that
    // cannot be read, a stream breaking off) waits in TakeError().
    size_t Read(int16_t* out, size_t frames, bool loop);
    // Back to the first frame.
    void Rewind();
    // The next frame Read gives, 0 … info().frames.
    size_t position() const { return position_; }
    const OggInfo& info() const { return info_; }
    std::string TakeError();

private:
    std::shared_ptr<const std::vector<uint8_t>> bytes_;
    OggInfo info_;
    ::stb_vorbis* vorbis_ = nullptr;
    size_t position_ = 0;
    bool broken_ = false; // the rest of this pass is silence
    bool errorMet_ = false;
    std::string error_;
};

} // namespace platform
