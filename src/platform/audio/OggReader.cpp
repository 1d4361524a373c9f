/*
 * Checks an Ogg Vorbis file held in memory and turns it into interleaved 16-bit samples, whole or
 * a piece at a time. ReadOggInfo must come first: the frame and channel counts it returns fix how
 * much DecodeOgg and OggStreamDecoder deliver, with silence for whatever the stream fails to
 * yield. Both decoders open the stream through Open and compare its channels with those counts
 * before decoding.
 */
#include "platform/audio/OggReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

// The one place stb_vorbis is compiled; only memory streams are used.
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>

namespace platform {
namespace {

constexpr int kMaxSampleRate = 384000;
// A granule position is a 64-bit number any damaged file can make huge; no clip the game plays
// decodes to more than this.
constexpr uint64_t kMaxDecodedSamples = 64u * 1024 * 1024;
// The fixed part of a page header; its last byte, at offset 26, counts the segment sizes that
// follow.
constexpr size_t kPageHeaderBytes = 27;
constexpr uint8_t kFlagEndOfStream = 0x04;
constexpr size_t kIdHeaderBytes = 30;

// Ogg's CRC-32: polynomial 0x04C11DB7, not reflected, no initial or final inversion. Every
// page of every clip is checked at start-up, so it goes four bytes a step: table k gives the
// remainder of a byte followed by k zero bytes.
using CrcTables = std::array<std::array<uint32_t, 256>, 4>;

const CrcTables& CrcTable() {
    static const CrcTables tables = [] {
        CrcTables t{};
        for (uint32_t i = 0; i < 256; ++i) {
            // The byte starts at the top because the CRC is not reflected. For i = 1 the set bit
            // reaches the top after seven shifts and the eighth folds in the polynomial, so
            // t[0][1] is 0x04C11DB7.
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit) {
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            }
            t[0][i] = r;
        }
        for (size_t k = 1; k < t.size(); ++k) {
            for (uint32_t i = 0; i < 256; ++i) {
                // Appends one more zero byte to the previous table's remainder: the top byte
                // shifted out comes back through table 0.
                t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
            }
        }
        return t;
    }();
    return tables;
}

// Takes the running remainder, so a page can be fed in several pieces with the same result as in
// one.
uint32_t Crc(uint32_t crc, const uint8_t* bytes, size_t size) {
    const auto& t = CrcTable();
    size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        crc ^= (static_cast<uint32_t>(bytes[i]) << 24) | (static_cast<uint32_t>(bytes[i + 1]) << 16) |
               (static_cast<uint32_t>(bytes[i + 2]) << 8) | bytes[i + 3];
        // The first of the four bytes has three more after it, hence table 3; the last has none,
        // hence table 0.
        crc = t[3][crc >> 24] ^ t[2][(crc >> 16) & 0xFF] ^ t[1][(crc >> 8) & 0xFF] ^ t[0][crc & 0xFF];
    }
    for (; i < size; ++i) {
        crc = (crc << 8) ^ t[0][((crc >> 24) ^ bytes[i]) & 0xFF];
    }
    return crc;
}

// The checksum field itself counts as zeros.
uint32_t PageCrc(const uint8_t* page, size_t size) {
    static constexpr uint8_t kZeros[4] = {};
    // The checksum occupies bytes 22 to 25. The page must have at least 26 bytes or the last size
    // would wrap; WalkPages has checked for 27 by then.
    uint32_t crc = Crc(0, page, 22);
    crc = Crc(crc, kZeros, 4);
    return Crc(crc, page + 26, size - 26);
}

// Assembled byte by byte, so neither the host's byte order nor the alignment of p matters.
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t ReadU64(const uint8_t* p) {
    return static_cast<uint64_t>(ReadU32(p)) | (static_cast<uint64_t>(ReadU32(p + 4)) << 32);
}

std::string At(size_t pos) {
    return "the page at byte " + std::to_string(pos);
}

// firstPacket points into the caller's bytes and is valid only as long as they are.
struct Stream {
    uint64_t frames = 0;                  // the final granule position
    const uint8_t* firstPacket = nullptr; // the first page's body: the identification header
    size_t firstPacketSize = 0;
};

// A single, complete, undamaged stream, or nullopt and why not.
std::optional<Stream> WalkPages(const uint8_t* bytes, size_t size, std::string& error) {
    Stream stream;
    size_t pos = 0;
    uint32_t serial = 0;
    std::optional<uint64_t> end;
    while (pos < size) {
        // The end page has been passed, so even one byte more is refused.
        if (end) {
            error = "more than one stream after byte " + std::to_string(pos) +
                    "; chained or multiplexed files are not supported";
            return std::nullopt;
        }
        const uint8_t* page = bytes + pos;
        const size_t left = size - pos;
        // Compares no more than what is left. A tail of just "Og" passes here and is reported as
        // truncated below.
        if (std::memcmp(page, "OggS", std::min<size_t>(4, left)) != 0) {
            error = pos == 0
                        ? "not an Ogg file"
                        : "no page where one should start at byte " + std::to_string(pos) + " (damaged file)";
            return std::nullopt;
        }
        // The first test must come first, as page[26] can be read only when 27 bytes are left.
        if (left < kPageHeaderBytes || left < kPageHeaderBytes + page[26]) {
            error = "truncated: " + At(pos) + " has only part of its header";
            return std::nullopt;
        }
        if (page[4] != 0) {
            error = At(pos) + " has unknown version " + std::to_string(page[4]);
            return std::nullopt;
        }
        const size_t segments = page[26];
        size_t pageSize = kPageHeaderBytes + segments;
        for (size_t i = 0; i < segments; ++i) {
            // The segment table gives the body's length: one segment of 30 makes a page of 27 + 1
            // + 30 = 58 bytes.
            pageSize += page[kPageHeaderBytes + i];
        }
        if (pageSize > left) {
            error = "truncated: " + At(pos) + " needs " + std::to_string(pageSize) + " bytes but only " +
                    std::to_string(left) + " are left";
            return std::nullopt;
        }
        // Must follow the size check, since the checksum reads the whole page.
        if (PageCrc(page, pageSize) != ReadU32(page + 22)) {
            error = At(pos) + " fails its checksum (damaged file)";
            return std::nullopt;
        }
        if (pos == 0) {
            serial = ReadU32(page + 14);
            stream.firstPacket = page + kPageHeaderBytes + segments;
            stream.firstPacketSize = pageSize - kPageHeaderBytes - segments;
        } else if (ReadU32(page + 14) != serial) {
            error = "more than one stream at byte " + std::to_string(pos) +
                    "; chained or multiplexed files are not supported";
            return std::nullopt;
        }
        if (page[5] & kFlagEndOfStream) {
            // Being optional, end tells a missing end page from one with position 0. A position of
            // all ones becomes the largest unsigned value, which ReadOggInfo rejects as too long.
            end = ReadU64(page + 6);
        }
        pos += pageSize;
    }
    if (!end) {
        error = size == 0 ? "empty file" : "truncated: the stream has no end page";
        return std::nullopt;
    }
    stream.frames = *end;
    return stream;
}

// The size must fit an int, which ReadOggInfo has checked. The decoder reads from bytes as it
// goes, so they must outlive it, and the caller closes a non-null result.
stb_vorbis* Open(const uint8_t* bytes, size_t size, std::string& error) {
    int code = VORBIS__no_error;
    stb_vorbis* v = stb_vorbis_open_memory(bytes, static_cast<int>(size), &code, nullptr);
    if (!v) {
        error = "the Vorbis headers cannot be read (stb_vorbis error " + std::to_string(code) +
                "); the clip is silent";
    }
    return v;
}

} // namespace

std::optional<OggInfo> ReadOggInfo(const uint8_t* bytes, size_t size, std::string& error) {
    // Sizes past int are beyond stb_vorbis, and far beyond any clip.
    if (size > static_cast<size_t>(INT32_MAX)) {
        error = "file too large";
        return std::nullopt;
    }
    const std::optional<Stream> stream = WalkPages(bytes, size, error);
    if (!stream) {
        return std::nullopt;
    }
    // The identification header is read here rather than by opening the stream with
    // stb_vorbis, which would build every codebook of every clip at start-up. The codebooks
    // themselves are covered by the page checksums until they are decoded.
    const uint8_t* id = stream->firstPacket;
    // The size test comes first and makes the fixed offsets used below, up to 29, readable.
    if (stream->firstPacketSize < kIdHeaderBytes || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0) {
        error = "an Ogg file, but not of Vorbis audio";
        return std::nullopt;
    }
    const uint32_t version = ReadU32(id + 7);
    const int channels = id[11];
    const uint32_t rate = ReadU32(id + 12);
    if (version != 0 || (id[29] & 1) == 0) {
        error = "Vorbis identification header is damaged or of an unknown version";
        return std::nullopt;
    }
    if (channels != 1 && channels != 2) {
        error = std::to_string(channels) + " channels; only mono and stereo are supported";
        return std::nullopt;
    }
    // Compared while still unsigned, so a huge rate cannot turn negative in the later cast to int.
    if (rate == 0 || rate > static_cast<uint32_t>(kMaxSampleRate)) {
        error = "sample rate " + std::to_string(rate) + " is out of range";
        return std::nullopt;
    }
    if (stream->frames == 0) {
        error = "no samples";
        return std::nullopt;
    }
    // Dividing the limit avoids the overflow that multiplying a huge frame count could cause.
    // Stereo may have 67108864 / 2 = 33554432 frames.
    if (stream->frames > kMaxDecodedSamples / static_cast<uint64_t>(channels)) {
        error = "the stream claims " + std::to_string(stream->frames) + " frames, too long for a clip";
        return std::nullopt;
    }
    OggInfo info;
    info.sampleRate = static_cast<int>(rate);
    info.channels = channels;
    info.frames = static_cast<size_t>(stream->frames);
    return info;
}

std::vector<int16_t> DecodeOgg(const uint8_t* bytes, size_t size, const OggInfo& info, std::string& error) {
    // Zeroed at full length first, so each early return below already holds the promised silence.
    std::vector<int16_t> samples(info.frames * static_cast<size_t>(info.channels), 0);
    stb_vorbis* v = Open(bytes, size, error);
    if (!v) {
        return samples;
    }
    if (stb_vorbis_get_info(v).channels != info.channels) {
        stb_vorbis_close(v);
        error = "the stream's channels differ from its header's; the clip is silent";
        return samples;
    }
    size_t got = 0;
    while (got < info.frames) {
        // The last argument counts samples over all channels but the result counts frames: with
        // 1000 stereo frames to go, 2000 is passed and at most 1000 comes back.
        const int n = stb_vorbis_get_samples_short_interleaved(
            v, info.channels, samples.data() + got * info.channels,
            static_cast<int>((info.frames - got) * static_cast<size_t>(info.channels)));
        if (n <= 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    stb_vorbis_close(v);
    if (got < info.frames) {
        error = "the stream breaks off after " + std::to_string(got) + " of " + std::to_string(info.frames) +
                " frames; the rest is silence";
    }
    return samples;
}

// Keeps a share of the bytes because the open decoder goes on reading from them.
OggStreamDecoder::OggStreamDecoder(std::shared_ptr<const std::vector<uint8_t>> bytes, const OggInfo& info)
    : bytes_(std::move(bytes)), info_(info) {
    vorbis_ = Open(bytes_->data(), bytes_->size(), error_);
    if (vorbis_ && stb_vorbis_get_info(vorbis_).channels != info_.channels) {
        stb_vorbis_close(vorbis_);
        vorbis_ = nullptr;
        error_ = "the stream's channels differ from its header's; the clip is silent";
    }
    // Without a decoder each pass counts as broken, so Read gives silence of the full length and
    // never touches the null pointer.
    broken_ = vorbis_ == nullptr;
    errorMet_ = !error_.empty();
}

OggStreamDecoder::~OggStreamDecoder() {
    if (vorbis_) {
        stb_vorbis_close(vorbis_);
    }
}

// Each turn goes no further than the clip's end. A looping read of 30 frames at position 90 of 100
// takes 10, rewinds and takes 20. It relies on ReadOggInfo refusing clips of 0 frames: looping
// over one would never advance.
size_t OggStreamDecoder::Read(int16_t* out, size_t frames, bool loop) {
    const size_t channels = static_cast<size_t>(info_.channels);
    size_t done = 0;
    while (done < frames) {
        if (position_ == info_.frames) {
            if (!loop) {
                break;
            }
            Rewind();
        }
        const size_t want = std::min(frames - done, info_.frames - position_);
        int16_t* at = out + done * channels;
        size_t got = 0;
        while (got < want && !broken_) {
            const int n = stb_vorbis_get_samples_short_interleaved(vorbis_, info_.channels, at + got * channels,
                                                                   static_cast<int>((want - got) * channels));
            if (n <= 0) {
                broken_ = true;
                // errorMet_ outlasts TakeError, so a loop that breaks off at the same place on
                // each pass reports it once.
                if (!errorMet_) {
                    errorMet_ = true;
                    error_ = "the stream breaks off after " + std::to_string(position_ + got) + " of " +
                             std::to_string(info_.frames) + " frames; the rest is silence";
                }
                break;
            }
            got += static_cast<size_t>(n);
        }
        std::fill(at + got * channels, at + want * channels, int16_t{0});
        // Advances by want, not got, so silent frames count too and the clip keeps its length.
        position_ += want;
        done += want;
    }
    return done;
}

void OggStreamDecoder::Rewind() {
    position_ = 0;
    if (vorbis_) {
        // A successful seek clears broken_, so a damaged clip plays its good part again on the
        // next pass; a failed one makes the pass silent.
        broken_ = !stb_vorbis_seek_start(vorbis_);
    }
}

std::string OggStreamDecoder::TakeError() {
    // Hands the message over and leaves error_ empty, so a second call returns nothing.
    return std::exchange(error_, std::string());
}

} // namespace platform
