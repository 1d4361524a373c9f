/*
 * Adds clips into longer buffers and conditions the result in place, keeping no state between
 * calls. MixInto and TrimSilence may change a buffer's length; the other in-place steps keep it.
 * Peak is the shared measure: NormalizePeak scales by it, TrimSilence takes its threshold from it,
 * and SoftLimit normalises before it bends anything. ToPcm16 clips, so level changes belong before
 * it.
 */
#include "core/sounds/Mix.h"

#include <algorithm>

// The loops walk raw pointers: they touch every sample of every clip several times, and a Debug
// build would otherwise spend most of its time in iterator calls.
namespace game::synth {

void MixInto(Buffer& dst, const Buffer& src, std::size_t at, float gain) {
    if (dst.size() < at + src.size()) {
        dst.resize(at + src.size(), 0.0f);
    }
    // Taken only after the resize, which may move the storage.
    float* d = dst.data() + at;
    const float* s = src.data();
    for (std::size_t i = 0; i < src.size(); ++i) {
        d[i] += gain * s[i];
    }
}

void MixWrapped(Buffer& dst, const Buffer& src, std::size_t at, float gain) {
    const std::size_t n = dst.size();
    if (n == 0) {
        return;
    }
    // In straight runs rather than index-by-index wrapping, so the compiler can vectorise them.
    std::size_t j = at % n;
    std::size_t done = 0;
    while (done < src.size()) {
        // Each run stops at the end of src or dst, whichever is nearer. With n = 100, at = 250 and
        // 120 samples, j is 50: 50 samples reach the end and 70 go to the start. A src longer than
        // dst folds over itself.
        const std::size_t run = std::min(src.size() - done, n - j);
        float* d = dst.data() + j;
        const float* s = src.data() + done;
        for (std::size_t k = 0; k < run; ++k) {
            d[k] += gain * s[k];
        }
        done += run;
        j = 0;
    }
}

void Scale(Buffer& buf, float gain) {
    float* x = buf.data();
    for (std::size_t i = 0; i < buf.size(); ++i) {
        x[i] *= gain;
    }
}

float Peak(const Buffer& buf) {
    const float* x = buf.data();
    float peak = 0.0f;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const float a = std::fabs(x[i]);
        // A NaN fails the comparison and is passed over; an infinity gets through, and
        // NormalizePeak tests for it.
        peak = a > peak ? a : peak;
    }
    return peak;
}

double Rms(const Buffer& buf) {
    if (buf.empty()) {
        return 0.0;
    }
    const float* x = buf.data();
    double sum = 0.0;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        sum += static_cast<double>(x[i]) * x[i];
    }
    return std::sqrt(sum / static_cast<double>(buf.size()));
}

void FadeIn(Buffer& buf, double seconds) {
    const std::size_t n = std::min(buf.size(), std::max<std::size_t>(1, Samples(seconds)));
    // With n = 4 the gains are 0, 0.15, 0.5 and 0.85, and the next sample is already at full
    // level. An empty buffer makes n zero and skips the division.
    for (std::size_t i = 0; i < n; ++i) {
        buf[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / n));
    }
}

void FadeOut(Buffer& buf, double seconds) {
    const std::size_t n = std::min(buf.size(), std::max<std::size_t>(1, Samples(seconds)));
    const std::size_t start = buf.size() - n;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(n - 1 - i) / n;
        buf[start + i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * t));
    }
}

void TrimSilence(Buffer& buf, double belowPeakDb) {
    // In a silent clip the floor is 0 and every sample counts as quiet: the tail cut leaves up to
    // 5 ms, then the lead cut up to 1 ms of that.
    const float floor = Peak(buf) * DbToGain(-belowPeakDb);
    std::size_t end = buf.size();
    while (end > 0 && std::fabs(buf[end - 1]) <= floor) {
        --end;
    }
    buf.resize(std::min(buf.size(), end + Samples(0.005)));
    std::size_t begin = 0;
    while (begin < buf.size() && std::fabs(buf[begin]) <= floor) {
        ++begin;
    }
    const std::size_t lead = Samples(0.001);
    begin = begin > lead ? begin - lead : 0;
    buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(begin));
}

void BlockDc(Buffer& buf) {
    const float r = static_cast<float>(1.0 - kTwoPi * 10.0 / kRate);
    float* x = buf.data();
    float x1 = 0.0f;
    float y1 = 0.0f;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const float y = x[i] - x1 + r * y1;
        // Saved before x[i] is overwritten, since the filter runs in place.
        x1 = x[i];
        y1 = y;
        x[i] = y;
    }
}

void RemoveMean(Buffer& buf) {
    if (buf.empty()) {
        return;
    }
    float* x = buf.data();
    double sum = 0.0;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        sum += x[i];
    }
    const float mean = static_cast<float>(sum / static_cast<double>(buf.size()));
    for (std::size_t i = 0; i < buf.size(); ++i) {
        x[i] -= mean;
    }
}

void SoftLimit(Buffer& buf, float knee) {
    NormalizePeak(buf, 1.0f);
    if (knee >= 1.0f) {
        return;
    }
    const float room = 1.0f - knee;
    float* x = buf.data();
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const float a = std::fabs(x[i]);
        if (a > knee) {
            // The curve leaves the knee at slope 1, so there is no corner, and cannot pass 1. With
            // knee 0.8, a sample at 1 becomes 0.8 + 0.2 * tanh(1), about 0.95.
            x[i] = std::copysign(knee + room * std::tanh((a - knee) / room), x[i]);
        }
    }
}

void NormalizePeak(Buffer& buf, float peak) {
    const float current = Peak(buf);
    // Silence would divide by zero and an infinite peak would ruin every other sample, so both
    // leave the buffer unchanged.
    if (current > 0.0f && std::isfinite(current)) {
        Scale(buf, peak / current);
    }
}

std::vector<std::int16_t> ToPcm16(const Buffer& buf) {
    std::vector<std::int16_t> out(buf.size());
    const float* in = buf.data();
    std::int16_t* o = out.data();
    for (std::size_t i = 0; i < buf.size(); ++i) {
        float x = in[i] * 32767.0f;
        x = x == x ? x : 0.0f; // NaN
        x = x > 32767.0f ? 32767.0f : (x < -32767.0f ? -32767.0f : x);
        // The cast cuts towards zero, so adding half a step of the same sign makes it round:
        // 16383.5 becomes 16384.
        o[i] = static_cast<std::int16_t>(x + (x < 0.0f ? -0.5f : 0.5f));
    }
    return out;
}

} // namespace game::synth
