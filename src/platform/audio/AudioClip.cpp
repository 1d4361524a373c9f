/*
 * Builds clips from samples made in code, WAV files or Ogg files, and puts off decoding the Ogg
 * ones. The factories check their input before constructing, and a failure is logged and comes
 * back as nullptr. WAV and in-code samples are stored at once, while an Ogg clip carries a decoder
 * closure that samples() runs once. Longer Ogg clips also keep their encoded bytes, from which
 * OpenStream() makes decoders.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/OggReader.h"
#include "platform/audio/WavReader.h"
#include "platform/log/Log.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

namespace platform {
namespace {

// Far above any sound effect or music loop a phone game ships; a bigger file is a mistake.
constexpr uintmax_t kMaxClipFileBytes = 64u * 1024 * 1024;
constexpr int kMaxSampleRate = 384000;

uint64_t NextSerial() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

// Returns the whole file, or nullopt with `error` filled in. The size is checked before the buffer
// is allocated. An empty file gives an empty vector rather than an error, leaving that case to the
// parsers.
std::optional<std::vector<uint8_t>> ReadClipFile(const std::string& path, std::string& error) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot read the file (" + ec.message() + ")";
        return std::nullopt;
    }
    if (size > kMaxClipFileBytes) {
        error = "file of " + std::to_string(size) + " bytes is too large for a clip";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot read the file";
        return std::nullopt;
    }
    return bytes;
}

std::nullptr_t FailFile(const std::string& path, const std::string& why) {
    LogError(path + ": " + why + "; no clip made");
    return nullptr;
}

std::string ClipName(const std::string& path, const std::string& name) {
    return name.empty() ? std::filesystem::path(path).stem().string() : name;
}

} // namespace

// ready_ has to be initialised before decoder_, as the member order in the header ensures: after
// the move, `decoder` could no longer tell whether there was one.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, size_t frames,
                     std::vector<int16_t> samples, Decoder decoder)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), frames_(frames),
      serial_(NextSerial()), ready_(!decoder), decoder_(std::move(decoder)), samples_(std::move(samples)) {}

const std::vector<int16_t>& AudioClip::samples() const {
    // Concurrent first callers wait here until one has decoded, so nobody sees the vector half
    // filled. Clearing decoder_ drops its hold on the encoded bytes; a streamed clip still keeps
    // them through encoded_.
    std::call_once(decodeOnce_, [this] {
        if (decoder_) {
            samples_ = decoder_();
            decoder_ = nullptr;
        }
        ready_.store(true, std::memory_order_release);
    });
    return samples_;
}

bool AudioClip::decoded() const {
    // Pairs with the release store in samples(): a thread that reads true also sees the finished
    // samples.
    return ready_.load(std::memory_order_acquire);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<int16_t> samples) {
    std::string problem;
    // Channels are checked first because the remainder below divides by them. Five samples in
    // stereo leave 5 % 2 = 1 and are refused; mono always divides evenly, so that message speaks
    // only of stereo.
    if (channels != 1 && channels != 2) {
        problem = std::to_string(channels) + " channels; only mono and stereo are supported";
    } else if (sampleRate <= 0 || sampleRate > kMaxSampleRate) {
        problem = "sample rate " + std::to_string(sampleRate) + " is out of range";
    } else if (samples.empty()) {
        problem = "no samples";
    } else if (samples.size() % static_cast<size_t>(channels) != 0) {
        problem = std::to_string(samples.size()) + " samples are not a whole number of stereo frames";
    }
    if (!problem.empty()) {
        LogError("clip \"" + name + "\": " + problem + "; no clip made");
        return nullptr;
    }
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), sampleRate, channels, frames, std::move(samples), nullptr));
}

std::shared_ptr<AudioClip> AudioClip::FromWavFile(const std::string& path, const std::string& name) {
    std::string error;
    auto bytes = ReadClipFile(path, error);
    if (!bytes) {
        return FailFile(path, error);
    }
    auto wav = ParseWav(bytes->data(), bytes->size(), error);
    if (!wav) {
        return FailFile(path, error);
    }
    const size_t frames = wav->samples.size() / static_cast<size_t>(wav->channels);
    return std::shared_ptr<AudioClip>(new AudioClip(ClipName(path, name), wav->sampleRate, wav->channels,
                                                    frames, std::move(wav->samples), nullptr));
}

std::shared_ptr<AudioClip> AudioClip::FromOggFile(const std::string& path, const std::string& name) {
    std::string error;
    auto bytes = ReadClipFile(path, error);
    if (!bytes) {
        return FailFile(path, error);
    }
    const auto info = ReadOggInfo(bytes->data(), bytes->size(), error);
    if (!info) {
        return FailFile(path, error);
    }
    auto encoded = std::make_shared<const std::vector<uint8_t>>(std::move(*bytes));
    // Runs inside samples(), perhaps long after loading, so it captures by value. A decoding
    // problem is logged, and whatever DecodeOgg returned still becomes the samples.
    Decoder decode = [path, encoded, info = *info] {
        std::string problem;
        std::vector<int16_t> samples = DecodeOgg(encoded->data(), encoded->size(), info, problem);
        if (!problem.empty()) {
            LogError(path + ": " + problem);
        }
        return samples;
    };
    auto clip = std::shared_ptr<AudioClip>(new AudioClip(ClipName(path, name), info->sampleRate, info->channels,
                                                         info->frames, {}, std::move(decode)));
    // At 44100 Hz the limit is 220500 frames: a clip of exactly that many is not streamed, one of
    // 220501 is.
    if (static_cast<double>(info->frames) > kStreamAboveSeconds * info->sampleRate) {
        clip->encoded_ = std::move(encoded);
        clip->path_ = path;
        clip->info_ = *info;
    }
    return clip;
}

std::unique_ptr<OggStreamDecoder> AudioClip::OpenStream() const {
    if (!encoded_) {
        return nullptr;
    }
    auto stream = std::make_unique<OggStreamDecoder>(encoded_, info_);
    // A decoder that reports a problem is still returned; nullptr means only that the clip is not
    // streamed.
    if (std::string problem = stream->TakeError(); !problem.empty()) {
        LogError(path_ + ": " + problem);
    }
    return stream;
}

} // namespace platform
