// The building blocks every recipe shares: time and pitch units, a seeded noise source, band-limited
// oscillators and envelopes. Everything renders mono float samples at kRate.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace game::synth {

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr double kSecondsPerSample = 1.0 / kRate;

using Buffer = std::vector<float>;

inline std::size_t Samples(double seconds) {
    return seconds <= 0.0 ? 0 : static_cast<std::size_t>(seconds * kRate + 0.5);
}
inline double Seconds(std::size_t samples) {
    return static_cast<double>(samples) / kRate;
}

// Equal temperament with A4 = 440 Hz, in MIDI numbers (60 is middle C).
inline double NoteHz(double midi) {
    return 440.0 * std::exp2((midi - 69.0) / 12.0);
}
inline double CentsToRatio(double cents) {
    return std::exp2(cents / 1200.0);
}
inline float DbToGain(double db) {
    return static_cast<float>(std::pow(10.0, db / 20.0));
}

// std::floor is a library call on baseline x86-64; truncation plus a fix-up is a single instruction.
inline double FastFloor(double x) {
    const double t = static_cast<double>(static_cast<std::int64_t>(x));
    return t > x ? t - 1.0 : t;
}

// sin(2 pi phase) with phase in cycles. A folded Taylor series is accurate to 1e-7 and, unlike
// std::sin, cheap enough to call for every partial of every sample.
inline float SinCycles(double phase) {
    double x = phase - FastFloor(phase + 0.5);
    if (x > 0.25) {
        x = 0.5 - x;
    } else if (x < -0.25) {
        x = -0.5 - x;
    }
    const double y = x * kTwoPi;
    const double y2 = y * y;
    return static_cast<float>(
        y * (1.0 + y2 * (-1.0 / 6 + y2 * (1.0 / 120 + y2 * (-1.0 / 5040 + y2 * (1.0 / 362880))))));
}

// xorshift32: tiny, fast and identical on every platform, so every clip is bit-for-bit repeatable.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {
        if (state_ == 0) {
            state_ = 1;
        }
    }
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    float Uniform() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    float Bipolar() { return Uniform() * 2.0f - 1.0f; }
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

private:
    std::uint32_t state_;
};

// A phase in cycles that wraps at 1; the value returned is the phase before the step.
class Phasor {
public:
    Phasor() = default;
    explicit Phasor(double start) : phase_(start) {}
    double Tick(double hz) {
        const double p = phase_;
        phase_ += hz * kSecondsPerSample;
        if (phase_ >= 1.0) {
            phase_ -= FastFloor(phase_);
        }
        return p;
    }

private:
    double phase_ = 0.0;
};

// Polynomial band-limited step: removes most of the aliasing a naive saw or square folds back.
inline double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

class SineOsc {
public:
    explicit SineOsc(double startPhase = 0.0) : phasor_(startPhase) {}
    float Tick(double hz) { return SinCycles(phasor_.Tick(hz)); }

private:
    Phasor phasor_;
};

// A sine and cosine pair turned by a fixed rotation each sample: four multiplies instead of a
// polynomial. For tones whose pitch changes at most every few samples (SetHz).
class Rotor {
public:
    explicit Rotor(double hz, double startPhase = 0.0)
        : sin_(SinCycles(startPhase)), cos_(SinCycles(startPhase + 0.25)) {
        SetHz(hz);
    }
    void SetHz(double hz) {
        stepSin_ = SinCycles(hz * kSecondsPerSample);
        stepCos_ = SinCycles(hz * kSecondsPerSample + 0.25);
        // Rounding slowly changes the radius; pulling it back here keeps the amplitude at 1.
        const double fix = 1.5 - 0.5 * (sin_ * sin_ + cos_ * cos_);
        sin_ *= fix;
        cos_ *= fix;
    }
    float Sin() const { return static_cast<float>(sin_); }
    float Cos() const { return static_cast<float>(cos_); }
    void Tick() {
        const double s = sin_ * stepCos_ + cos_ * stepSin_;
        cos_ = cos_ * stepCos_ - sin_ * stepSin_;
        sin_ = s;
    }

private:
    double sin_, cos_;
    double stepSin_ = 0.0, stepCos_ = 1.0;
};

class SawOsc {
public:
    explicit SawOsc(double startPhase = 0.0) : phasor_(startPhase) {}
    float Tick(double hz) {
        const double t = phasor_.Tick(hz);
        return static_cast<float>(2.0 * t - 1.0 - PolyBlep(t, hz * kSecondsPerSample));
    }

private:
    Phasor phasor_;
};

class SquareOsc {
public:
    explicit SquareOsc(double startPhase = 0.0) : phasor_(startPhase) {}
    float Tick(double hz) {
        const double dt = hz * kSecondsPerSample;
        const double t = phasor_.Tick(hz);
        double half = t + 0.5;
        if (half >= 1.0) {
            half -= 1.0;
        }
        return static_cast<float>((t < 0.5 ? 1.0 : -1.0) + PolyBlep(t, dt) - PolyBlep(half, dt));
    }

private:
    Phasor phasor_;
};

// A triangle's harmonics fall as 1/n^2, so the naive shape aliases too little to hear at note pitches.
class TriangleOsc {
public:
    explicit TriangleOsc(double startPhase = 0.0) : phasor_(startPhase) {}
    float Tick(double hz) { return static_cast<float>(4.0 * std::fabs(phasor_.Tick(hz) - 0.5) - 1.0); }

private:
    Phasor phasor_;
};

// Linear attack, exponential fall to the sustain level, and a squared release that lands exactly on
// zero, so a note never ends with a click.
struct Adsr {
    double attack = 0.01;
    double decay = 0.1; // time constant of the fall towards sustain
    double sustain = 1.0;
    double release = 0.1;

    float At(double t, double gate) const;
    double Length(double gate) const { return gate + release; }
    // The whole envelope, Samples(Length(gate)) long, evaluated every few samples and joined by
    // straight lines: indistinguishable, and far cheaper than an exp() per sample.
    Buffer Render(double gate) const;
};

// Exponential decay by a per-sample factor: exp() once per sound instead of once per sample.
class ExpDecay {
public:
    ExpDecay(double timeConstant, float start = 1.0f)
        : value_(start), factor_(static_cast<float>(std::exp(-1.0 / (timeConstant * kRate)))) {}
    float Tick() {
        const float v = value_;
        value_ *= factor_;
        return v;
    }

private:
    float value_;
    float factor_;
};

// A glide from one frequency to another that is even in pitch (exponential in Hz), then holds.
inline double Glide(double fromHz, double toHz, double t, double duration) {
    if (t >= duration) {
        return toHz;
    }
    return fromHz * std::pow(toHz / fromHz, t / duration);
}

// Smooth 0..1 ramp, for cross-fades and swells.
inline double SmoothStep(double x) {
    x = x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
    return x * x * (3.0 - 2.0 * x);
}

} // namespace game::synth
