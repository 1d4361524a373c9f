// Filters for shaping noise and tone: one-poles for gentle slopes, RBJ biquads for resonances, and a
// state-variable filter for cutoffs that move while the sound plays.
#pragma once

#include "core/sounds/Synth.h"

namespace game::synth {

class OnePoleLowPass {
public:
    OnePoleLowPass() = default;
    explicit OnePoleLowPass(double hz) { SetCutoff(hz); }
    void SetCutoff(double hz) { a_ = static_cast<float>(1.0 - std::exp(-kTwoPi * hz / kRate)); }
    float Tick(float x) {
        z_ += a_ * (x - z_);
        return z_;
    }

private:
    float a_ = 1.0f;
    float z_ = 0.0f;
};

class OnePoleHighPass {
public:
    OnePoleHighPass() = default;
    explicit OnePoleHighPass(double hz) : lp_(hz) {}
    void SetCutoff(double hz) { lp_.SetCutoff(hz); }
    float Tick(float x) { return x - lp_.Tick(x); }

private:
    OnePoleLowPass lp_;
};

class Biquad {
public:
    static Biquad LowPass(double hz, double q);
    static Biquad HighPass(double hz, double q);
    // Unity gain at the centre, whatever the Q.
    static Biquad BandPass(double hz, double q);

    float Tick(float x) {
        const float y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float z1_ = 0, z2_ = 0;
};

// Simper's trapezoidal SVF: low, band and high outputs at once, stable under fast cutoff changes.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    Svf() { Set(1000.0, 0.707); }
    Svf(double hz, double q) { Set(hz, q); }
    void Set(double hz, double q);
    Out Tick(float x) {
        const float v3 = x - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        return {v2, v1, x - k_ * v1 - v2};
    }

private:
    float k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
    float ic1_ = 0, ic2_ = 0;
};

} // namespace game::synth
