#include "platform/audio/AudioClip.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/audio/WavReader.h"
#include "platform/log/Log.h"

namespace platform {
namespace {

// Far above any sound effect or music loop a phone game ships; a bigger file is a mistake.
constexpr uintmax_t kMaxWavBytes = 64u * 1024 * 1024;
constexpr int kMaxSampleRate = 384000;

uint64_t NextSerial() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

} // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)),
      serial_(NextSerial()) {}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<int16_t> samples) {
    std::string problem;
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
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), sampleRate, channels, std::move(samples)));
}

std::shared_ptr<AudioClip> AudioClip::FromWavFile(const std::string& path, const std::string& name) {
    auto fail = [&](const std::string& why) {
        LogError(path + ": " + why + "; no clip made");
        return nullptr;
    };
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        return fail("cannot read the file (" + ec.message() + ")");
    }
    if (size > kMaxWavBytes) {
        return fail("file of " + std::to_string(size) + " bytes is too large for a clip");
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        return fail("cannot read the file");
    }
    std::string error;
    auto wav = ParseWav(bytes.data(), bytes.size(), error);
    if (!wav) {
        return fail(error);
    }
    std::string clipName = name.empty() ? std::filesystem::path(path).stem().string() : name;
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(clipName), wav->sampleRate, wav->channels, std::move(wav->samples)));
}

} // namespace platform
