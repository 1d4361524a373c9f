// A sound as the game plays it: 16-bit PCM samples, mono or stereo, at a sample rate. Clips
// are named assets: fields refer to them as AssetRef<AudioClip> and the registry is filled at
// start-up, from Ogg Vorbis or WAV files (LoadClipsFrom) or from samples made in code:
//
//   AssetRegistry<AudioClip>::Global().Add("beep", AudioClip::FromSamples("beep", 22050, 1, samples));
//
// A clip from an Ogg file keeps only its encoded bytes until its samples are first asked for
// (a backend starting it), so loading every clip at start-up costs no decoding. Its rate,
// channels and length are known from the start. A clip never changes once made; backends keep
// their copy of the samples (an OpenAL buffer) for as long as the clip lives.
//
// An Ogg clip longer than kStreamAboveSeconds (music, the sea, the captain's long lines) is
// streamed: a backend that plays sound decodes it a little at a time through OpenStream()
// instead of asking for samples(), so it is never held decoded whole. samples() still works
// on it (tests measure the sound that way).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/OggReader.h"

namespace platform {

class AudioClip {
public:
    static constexpr const char* kAssetKind = "clip";
    // Decoded whole, a 30-second loop is megabytes (twice over, with the backend's copy); a
    // short effect is a few kilobytes and must start without a decoder's set-up.
    static constexpr double kStreamAboveSeconds = 5.0;

    // nullptr (and an error naming the clip) when the rate, the channel count or the samples
    // do not make a clip: 1 or 2 channels, a whole number of frames, at least one.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<int16_t> samples);
    // Named after the file without its extension unless a name is given; nullptr (and an
    // error naming the file) when the file cannot be read or is not 16-bit PCM.
    static std::shared_ptr<AudioClip> FromWavFile(const std::string& path, const std::string& name = "");
    // As FromWavFile, for Ogg Vorbis; a truncated or damaged file is refused here, not when
    // it is first played.
    static std::shared_ptr<AudioClip> FromOggFile(const std::string& path, const std::string& name = "");

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    size_t frameCount() const { return frames_; }
    // Seconds at pitch 1.
    float length() const { return static_cast<float>(static_cast<double>(frameCount()) / sampleRate_); }
    // Decodes the clip on the first call (safe from any thread); frameCount() frames, interleaved.
    const std::vector<int16_t>& samples() const;
    // Whether samples() has the samples at hand or would decode them first.
    bool decoded() const;
    // Whether backends should play it through OpenStream() rather than samples().
    bool streamed() const { return encoded_ != nullptr; }
    // A decoder at the clip's first frame; nullptr unless streamed().
    std::unique_ptr<OggStreamDecoder> OpenStream() const;
    // Unique over the process, unlike the address: backends key their copies by it.
    uint64_t serial() const { return serial_; }

private:
    using Decoder = std::function<std::vector<int16_t>()>;
    AudioClip(std::string name, int sampleRate, int channels, size_t frames, std::vector<int16_t> samples,
              Decoder decoder);

    std::string name_;
    int sampleRate_;
    int channels_;
    size_t frames_;
    uint64_t serial_;
    mutable std::atomic<bool> ready_;
    mutable std::once_flag decodeOnce_;
    mutable Decoder decoder_; // holds the encoded bytes; released once it has run
    mutable std::vector<int16_t> samples_;
    std::shared_ptr<const std::vector<uint8_t>> encoded_; // streamed clips only
    OggInfo info_;
    std::string path_; // for a stream's messages
};

} // namespace platform
