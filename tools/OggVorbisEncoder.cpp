/*
 * Turns interleaved 16-bit samples into a complete Ogg Vorbis file in memory, and can put that
 * file on disk. The samples go to libvorbis in chunks; after each chunk the finished blocks become
 * packets, the packets become pages, and the pages' bytes collect in one vector. The order is
 * fixed: the three header packets are flushed first, the audio follows, and a write of zero frames
 * ends the stream before the last pages are taken out. An empty vector means failure, and the disk
 * writer relies on that.
 */
#include "OggVorbisEncoder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vorbis/vorbisenc.h>

namespace tools {
namespace {

// One logical stream per file, so any serial will do; a fixed one keeps builds reproducible.
constexpr int kStreamSerial = 0x7469;
// The most frames handed over at once: 10000 frames go in as 4096, 4096 and 1808.
constexpr size_t kChunkFrames = 4096;

// The libvorbis states point at one another (dsp at info, block at dsp), so an Encoder must stay
// where it was initialised. It has no destructor; EncodeOggVorbis clears the states itself.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    std::vector<uint8_t> out;

    // The page's memory belongs to the ogg stream and is reused by later calls, so its bytes are
    // copied at once.
    void Append(const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }

    // Moves every finished block through the encoder into pages.
    void Drain() {
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is asked for here, because the bitrate manager takes the block and hands
            // out its packets below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                // Gives out only pages that are full enough; what is left waits in the stream for
                // later packets or for the final flush.
                while (ogg_stream_pageout(&stream, &page)) {
                    Append(page);
                }
            }
        }
    }
};

} // namespace

std::vector<uint8_t> EncodeOggVorbis(int sampleRate, int channels, const std::vector<int16_t>& samples,
                                     float quality) {
    // The channel range is tested first, so the remainder is never taken by zero. Five samples for
    // two channels are refused, as the last frame would be incomplete.
    if (channels < 1 || channels > 2 || sampleRate <= 0 ||
        samples.size() % static_cast<size_t>(channels) != 0) {
        return {};
    }
    Encoder e;
    vorbis_info_init(&e.info);
    if (vorbis_encode_init_vbr(&e.info, channels, sampleRate, quality) != 0) {
        vorbis_info_clear(&e.info);
        return {};
    }
    vorbis_comment_init(&e.comment);
    vorbis_comment_add_tag(&e.comment, "ENCODER", "tideway");
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    ogg_stream_init(&e.stream, kStreamSerial);

    ogg_packet id, comments, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &id, &comments, &codebooks);
    ogg_stream_packetin(&e.stream, &id);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    // The audio starts on a page of its own, as the Vorbis mapping of Ogg requires.
    ogg_page page;
    while (ogg_stream_flush(&e.stream, &page)) {
        e.Append(page);
    }

    const size_t frames = samples.size() / static_cast<size_t>(channels);
    for (size_t at = 0; at < frames; at += kChunkFrames) {
        const size_t n = std::min(kChunkFrames, frames - at);
        float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i) {
            for (int c = 0; c < channels; ++c) {
                // Samples are interleaved: frame 2 of channel 1 in stereo is sample 5. Dividing by
                // 32768 maps -32768 to exactly -1 and 32767 to just under 1.
                buffer[c][i] = samples[(at + i) * channels + c] / 32768.0f;
            }
        }
        vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
        e.Drain();
    }
    vorbis_analysis_wrote(&e.dsp, 0); // end of stream: the last page carries the exact length
    e.Drain();
    // Forces out the last page even when it is not full.
    while (ogg_stream_flush(&e.stream, &page)) {
        e.Append(page);
    }

    // Cleared in the reverse order of their setup, as the later states refer to the earlier ones.
    ogg_stream_clear(&e.stream);
    vorbis_block_clear(&e.block);
    vorbis_dsp_clear(&e.dsp);
    vorbis_comment_clear(&e.comment);
    vorbis_info_clear(&e.info);
    // A member is not moved from by a plain return, so without std::move the whole file would be
    // copied.
    return std::move(e.out);
}

bool WriteOggVorbis(const std::string& path, int sampleRate, int channels,
                    const std::vector<int16_t>& samples, float quality) {
    const std::vector<uint8_t> bytes = EncodeOggVorbis(sampleRate, channels, samples, quality);
    if (bytes.empty()) {
        return false;
    }
    const std::string tmp = path + ".tmp";
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close, so a failed open, write or final flush all end up here and `path` is
    // left as it was.
    if (!out) {
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

} // namespace tools
