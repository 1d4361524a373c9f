// Space and width: a small Freeverb-style reverb, a filtered echo and a chorus. Each comes in a
// one-shot form (the tail rings into silence the caller left at the end) and a looped form that
// renders the steady state of the loop, so a loop's reverb tail flows over its own start.
#pragma once

#include "core/sounds/Synth.h"

#include <algorithm>
#include <array>
#include <utility>

namespace game::synth {

// How far back a loop's processes remember: longer than any reverb tail here takes to fall 100 dB.
inline constexpr double kLoopMemorySeconds = 5.0;

// Primes a stateful generator with the loop's last kLoopMemorySeconds, then keeps one full pass
// from index 0: the state it starts with is the one the loop's end hands to its start, so the
// result is periodic and the loop point is seamless.
template <class Sample> void RenderLooped(Buffer& out, Sample&& sample) {
    const std::size_t n = out.size();
    const std::size_t prime = std::min(n, Samples(kLoopMemorySeconds));
    for (std::size_t i = n - prime; i < n; ++i) {
        sample(i);
    }
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = sample(i);
    }
}

// The same for a process that filters the buffer's own samples. In place: the priming pass only
// reads, and the main pass reads each sample just before it overwrites it.
template <class Process> void ProcessLooped(Buffer& buf, Process&& process) {
    float* x = buf.data();
    RenderLooped(buf, [&](std::size_t i) { return process(x[i], i); });
}

class Reverb {
public:
    // room 0..1 sets how long the tail is; damping 0..1 how fast its highs fade.
    Reverb(float room, float damping);
    // The wet signal for `in`, continuing from wherever the previous call left off.
    void Process(const float* in, float* wet, std::size_t count);

private:
    static constexpr std::size_t kCombs = 6;
    static constexpr std::size_t kLines = kCombs + 3;
    std::vector<float> memory_; // every delay line, end to end
    // Plain arrays: in a Debug build every std::array index is a function call, on the hottest loop.
    std::size_t pos_[kLines] = {};
    float store_[kCombs] = {};
    float feedback_;
    float damping_;
};

struct ReverbSettings {
    float wet = 0.2f;
    float room = 0.7f;
    float damping = 0.4f;
};

void AddReverb(Buffer& buf, const ReverbSettings& settings);
void AddReverbLooped(Buffer& buf, const ReverbSettings& settings);

// A feedback echo whose repeats grow darker, like a reflection off a distant shore.
void AddEcho(Buffer& buf, double delaySeconds, float feedback, float wet, double darkenHz = 3000.0);

// A slowly swept short delay mixed with the dry sound: thickens pads and plucks. The sweep rate is
// rounded to whole cycles over the buffer so the loop stays periodic.
void ChorusLooped(Buffer& buf, double rateHz, double depthSeconds, float mix);

} // namespace game::synth
