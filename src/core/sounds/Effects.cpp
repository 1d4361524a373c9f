#include "core/sounds/Effects.h"

#include "core/sounds/Filters.h"

#include <algorithm>
#include <iterator>

namespace game::synth {

namespace {

// Freeverb's tunings at 44.1 kHz: mutually prime lengths so the echoes never line up.
constexpr std::size_t kLineLengths[] = {1116, 1188, 1277, 1356, 1422, 1491, 556, 441, 341};
constexpr std::size_t kLineOffsets[] = {0, 1116, 2304, 3581, 4937, 6359, 7850, 8406, 8847};
constexpr std::size_t kMemory = 8847 + 341;
constexpr float kInputGain = 0.05f;

constexpr bool LinesAreEndToEnd() {
    for (std::size_t i = 1; i < std::size(kLineLengths); ++i) {
        if (kLineOffsets[i] != kLineOffsets[i - 1] + kLineLengths[i - 1]) {
            return false;
        }
    }
    return kMemory == kLineOffsets[std::size(kLineLengths) - 1] + kLineLengths[std::size(kLineLengths) - 1];
}
static_assert(LinesAreEndToEnd());

float Flush(float x) {
    return std::fabs(x) < 1e-20f ? 0.0f : x;
}

} // namespace

Reverb::Reverb(float room, float damping)
    : memory_(kMemory, 0.0f), feedback_(0.7f + 0.28f * std::clamp(room, 0.0f, 1.0f)),
      damping_(std::clamp(damping, 0.0f, 1.0f)) {}

void Reverb::Process(const float* in, float* wet, std::size_t count) {
    // Locals rather than members, so the loop state lives in registers.
    std::size_t pos[kLines];
    float store[kCombs];
    std::copy(pos_, pos_ + kLines, pos);
    std::copy(store_, store_ + kCombs, store);
    float* mem = memory_.data();
    const float keep = 1.0f - damping_;
    const float damp = damping_;
    const float feedback = feedback_;
    for (std::size_t i = 0; i < count; ++i) {
        const float x = in[i] * kInputGain;
        float sum = 0.0f;
        for (std::size_t c = 0; c < kCombs; ++c) {
            float* line = mem + kLineOffsets[c];
            const float out = line[pos[c]];
            store[c] = out * keep + store[c] * damp;
            line[pos[c]] = x + store[c] * feedback;
            pos[c] = pos[c] + 1 == kLineLengths[c] ? 0 : pos[c] + 1;
            sum += out;
        }
        for (std::size_t a = kCombs; a < kLines; ++a) {
            float* line = mem + kLineOffsets[a];
            const float delayed = line[pos[a]];
            line[pos[a]] = sum + delayed * 0.5f;
            pos[a] = pos[a] + 1 == kLineLengths[a] ? 0 : pos[a] + 1;
            sum = delayed - sum;
        }
        wet[i] = sum;
    }
    // A long silence would otherwise let the damping filters decay into denormals, which are slow
    // on many CPUs; the delay lines only ever hold what those filters fed them.
    for (float& s : store) {
        s = Flush(s);
    }
    std::copy(pos, pos + kLines, pos_);
    std::copy(store, store + kCombs, store_);
}

namespace {

// Runs the reverb over in[0, count) and adds its output into out, a block at a time so the wet
// signal never needs a buffer as long as the sound. `in` may be `out`: each block is read before
// it is written.
void AddWet(Reverb& reverb, const float* in, float* out, std::size_t count, float gain) {
    constexpr std::size_t kBlock = 1024;
    float wet[kBlock];
    for (std::size_t start = 0; start < count; start += kBlock) {
        const std::size_t n = std::min(kBlock, count - start);
        reverb.Process(in + start, wet, n);
        if (out != nullptr) {
            for (std::size_t i = 0; i < n; ++i) {
                out[start + i] += gain * wet[i];
            }
        }
    }
}

} // namespace

void AddReverb(Buffer& buf, const ReverbSettings& s) {
    Reverb reverb(s.room, s.damping);
    AddWet(reverb, buf.data(), buf.data(), buf.size(), s.wet);
}

void AddReverbLooped(Buffer& buf, const ReverbSettings& s) {
    // Primed with the loop's end, so the tail that rings over the loop point is already there.
    Reverb reverb(s.room, s.damping);
    const std::size_t prime = std::min(buf.size(), Samples(kLoopMemorySeconds));
    AddWet(reverb, buf.data() + buf.size() - prime, nullptr, prime, 0.0f);
    AddWet(reverb, buf.data(), buf.data(), buf.size(), s.wet);
}

void AddEcho(Buffer& buf, double delaySeconds, float feedback, float wet, double darkenHz) {
    const std::size_t delay = std::max<std::size_t>(1, Samples(delaySeconds));
    std::vector<float> line(delay, 0.0f);
    OnePoleLowPass darken(darkenHz);
    std::size_t pos = 0;
    for (float& x : buf) {
        const float echo = line[pos];
        line[pos] = darken.Tick(x + echo * feedback);
        pos = pos + 1 == delay ? 0 : pos + 1;
        x += wet * echo;
    }
}

void ChorusLooped(Buffer& buf, double rateHz, double depthSeconds, float mix) {
    if (buf.empty()) {
        return;
    }
    const double loopSeconds = Seconds(buf.size());
    const double cycles = std::max(1.0, std::round(rateHz * loopSeconds));
    const double step = cycles / static_cast<double>(buf.size());
    const double base = 0.012 * kRate;
    const double depth = depthSeconds * kRate;
    const std::size_t size = static_cast<std::size_t>(base + depth) + 4;
    std::vector<float> lineBuffer(size, 0.0f);
    float* line = lineBuffer.data();
    std::size_t write = 0;
    // The sweep is slow: one sine every few samples, joined by straight lines, is plenty.
    constexpr std::size_t kBlock = 16;
    std::size_t block = 1;
    double from = 0.0;
    double slope = 0.0;
    ProcessLooped(buf, [&](float x, std::size_t i) {
        line[write] = x;
        if (i / kBlock * kBlock != block) {
            block = i / kBlock * kBlock;
            from = SinCycles(static_cast<double>(block) * step);
            slope = (SinCycles(static_cast<double>(block + kBlock) * step) - from) / kBlock;
        }
        const double swing = 0.5 * depth * (from + slope * static_cast<double>(i - block));
        // Two taps half a cycle apart keep the level steady while the delay sweeps.
        float wetSum = 0.0f;
        for (double delay : {base + 0.5 * depth + swing, base + 0.5 * depth - swing}) {
            double readPos = static_cast<double>(write) - delay;
            if (readPos < 0.0) {
                readPos += static_cast<double>(size);
            }
            const std::size_t i0 = static_cast<std::size_t>(readPos);
            const std::size_t i1 = i0 + 1 == size ? 0 : i0 + 1;
            const float frac = static_cast<float>(readPos - static_cast<double>(i0));
            wetSum += line[i0] + frac * (line[i1] - line[i0]);
        }
        write = write + 1 == size ? 0 : write + 1;
        return x + mix * 0.5f * wetSum;
    });
}

} // namespace game::synth
