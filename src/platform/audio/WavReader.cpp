/*
 * Parses a WAVE file held in memory in two stages. The first walks the chunks and remembers the
 * format and where the sample data lies; the second checks that format and copies the samples out.
 * Because the format is judged only after the walk, the fmt and data chunks may come in either
 * order. Each refusal sets `error` and returns nullopt.
 */
#include "platform/audio/WavReader.h"

#include <cstring>

namespace platform {
namespace {

constexpr int kMaxSampleRate = 384000;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Assembles little-endian values byte by byte, so neither the host's byte order nor the pointer's
// alignment matters: bytes 34 12 (hex) give 0x1234.
uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t ReadU32(const uint8_t* p) {
    // Widened before shifting, because a byte promoted to int could overflow into the sign bit
    // when shifted by 24.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// Compares exactly four bytes, so the caller must have checked that they are there.
bool IsId(const uint8_t* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

struct Format {
    uint16_t tag = 0;
    int channels = 0;
    uint32_t sampleRate = 0;
    int bitsPerSample = 0;
};

} // namespace

std::optional<WavData> ParseWav(const uint8_t* bytes, size_t size, std::string& error) {
    if (size == 0) {
        error = "empty file";
        return std::nullopt;
    }
    if (size < 12) {
        error = "too short for a RIFF/WAVE header (" + std::to_string(size) + " bytes)";
        return std::nullopt;
    }
    if (!IsId(bytes, "RIFF") || !IsId(bytes + 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }

    std::optional<Format> format;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    // The RIFF size field is ignored: streaming writers often leave it wrong, and the chunk
    // walk is bounded by the real file size anyway.
    while (pos + 8 <= size) {
        const uint8_t* id = bytes + pos;
        const uint32_t chunkSize = ReadU32(bytes + pos + 4);
        pos += 8;
        const size_t remaining = size - pos;
        // The first fmt chunk wins, and likewise the first data chunk; later ones are skipped like
        // unknown chunks.
        if (IsId(id, "fmt ") && !format) {
            // The fields read below end at byte 16, so a shorter chunk cannot hold them.
            if (chunkSize < 16 || chunkSize > remaining) {
                error = chunkSize < 16 ? "fmt chunk too short (" + std::to_string(chunkSize) + " bytes)"
                                       : "fmt chunk runs past the end of the file (truncated file?)";
                return std::nullopt;
            }
            const uint8_t* f = bytes + pos;
            Format fmt;
            fmt.tag = ReadU16(f);
            fmt.channels = ReadU16(f + 2);
            fmt.sampleRate = ReadU32(f + 4);
            fmt.bitsPerSample = ReadU16(f + 14);
            // An extensible chunk shorter than 40 bytes keeps its own tag and is refused later as
            // not PCM.
            if (fmt.tag == kFormatExtensible && chunkSize >= 40) {
                fmt.tag = ReadU16(f + 24); // the sub-format GUID starts with the plain format tag
            }
            format = fmt;
        } else if (IsId(id, "data") && !data) {
            if (chunkSize > remaining) {
                error = "data chunk declares " + std::to_string(chunkSize) + " bytes but only " +
                        std::to_string(remaining) + " follow (truncated file?)";
                return std::nullopt;
            }
            data = bytes + pos;
            dataSize = chunkSize;
        }
        // Chunks are padded to an even size; the pad byte is not counted in the chunk size.
        const uint64_t advance = static_cast<uint64_t>(chunkSize) + (chunkSize & 1u);
        if (advance > remaining) {
            break; // a trailing chunk cut short; whatever came before it still counts
        }
        pos += static_cast<size_t>(advance);
    }

    if (!format) {
        error = "no fmt chunk";
        return std::nullopt;
    }
    if (format->tag != kFormatPcm) {
        error = "format tag " + std::to_string(format->tag) + " is not PCM; only 16-bit PCM is supported";
        return std::nullopt;
    }
    if (format->bitsPerSample != 16) {
        error = std::to_string(format->bitsPerSample) + "-bit samples; only 16-bit PCM is supported";
        return std::nullopt;
    }
    if (format->channels != 1 && format->channels != 2) {
        error = std::to_string(format->channels) + " channels; only mono and stereo are supported";
        return std::nullopt;
    }
    // The upper limit also ensures that the rate fits the int it is cast to below.
    if (format->sampleRate == 0 || format->sampleRate > kMaxSampleRate) {
        error = "sample rate " + std::to_string(format->sampleRate) + " is out of range";
        return std::nullopt;
    }
    if (!data) {
        error = "no data chunk";
        return std::nullopt;
    }
    const size_t frameBytes = 2 * static_cast<size_t>(format->channels);
    // Ten bytes of stereo data at 4 bytes a frame give 2 frames, so 4 samples are read and 2 bytes
    // dropped.
    const size_t frames = dataSize / frameBytes; // a trailing partial frame is dropped
    if (frames == 0) {
        error = "no samples";
        return std::nullopt;
    }

    WavData out;
    out.sampleRate = static_cast<int>(format->sampleRate);
    out.channels = format->channels;
    out.samples.resize(frames * format->channels);
    for (size_t i = 0; i < out.samples.size(); ++i) {
        // The cast restores the sign: 0xFFFF becomes -1.
        out.samples[i] = static_cast<int16_t>(ReadU16(data + 2 * i));
    }
    return out;
}

} // namespace platform
