// Shared by the audio tests: WAV files built byte by byte, clips made in code, and a compact
// text form of recorded events so that a failing sequence reads at a glance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioEvent.h"
#include "platform/log/Log.h"

namespace audiotest {

// A RIFF/WAVE file assembled from chunks, with sizes that can be made wrong on purpose.
class WavBytes {
public:
    WavBytes& Fmt(int channels, int rate, int bits, int tag = 1) {
        std::string f;
        U16(f, tag);
        U16(f, channels);
        U32(f, rate);
        U32(f, rate * channels * bits / 8);
        U16(f, channels * bits / 8);
        U16(f, bits);
        return Chunk("fmt ", f);
    }
    WavBytes& Data(const std::vector<int16_t>& samples) {
        std::string d;
        for (int16_t s : samples) {
            U16(d, static_cast<uint16_t>(s));
        }
        return Chunk("data", d);
    }
    // Adds the pad byte after an odd-sized chunk, as writers must.
    WavBytes& Chunk(const std::string& id, const std::string& body, int64_t declaredSize = -1) {
        body_ += id;
        U32(body_,
            declaredSize < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(declaredSize));
        body_ += body;
        if (body.size() % 2 == 1) {
            body_ += '\0';
        }
        return *this;
    }
    std::string Bytes() const {
        std::string out = "RIFF";
        U32(out, static_cast<uint32_t>(body_.size() + 4));
        return out + "WAVE" + body_;
    }

private:
    static void U16(std::string& s, uint32_t v) {
        s += static_cast<char>(v & 0xff);
        s += static_cast<char>((v >> 8) & 0xff);
    }
    static void U32(std::string& s, uint32_t v) {
        U16(s, v & 0xffff);
        U16(s, v >> 16);
    }
    std::string body_;
};

// A clip of `seconds` at 1000 frames a second, registered under `name`.
inline std::shared_ptr<platform::AudioClip> AddClip(const std::string& name, double seconds,
                                                    int channels = 1) {
    const size_t frames = static_cast<size_t>(seconds * 1000 + 0.5);
    std::vector<int16_t> samples(frames * channels);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(static_cast<int>((i * 97) % 2000) - 1000);
    }
    auto clip = platform::AudioClip::FromSamples(name, 1000, channels, std::move(samples));
    platform::AssetRegistry<platform::AudioClip>::Global().Add(name, clip);
    return clip;
}

// "play blip", "play blip once" (one-shot), "stop loop", "end blip", … joined by " | ".
inline std::string Summary(const std::vector<platform::AudioEvent>& events) {
    std::string out;
    for (const auto& e : events) {
        out += (out.empty() ? "" : " | ") + std::string(platform::AudioEventKindName(e.kind)) + " " +
               e.label.clip + (e.label.oneShot ? " once" : "");
    }
    return out;
}

inline std::string ProblemsText() {
    std::string out;
    for (const auto& line : platform::TakeLoggedProblems()) {
        out += line.text + "\n";
    }
    return out;
}

} // namespace audiotest
