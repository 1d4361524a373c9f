/*
 * Turns a frequency in hertz and a Q into the coefficients that the Tick methods run on. The three
 * Biquad factories share Prepare, divide through by a0 so that Tick needs no division, and return
 * a filter with empty history. Svf::Set replaces coefficients only, so the cutoff can move
 * mid-note.
 */
#include "core/sounds/Filters.h"

#include <algorithm>

namespace game::synth {

namespace {

struct Rbj {
    double cosw, alpha;
};

Rbj Prepare(double hz, double q) {
    // Staying below half the sample rate keeps sin(w), and so alpha, positive, which the poles
    // need to be stable. q must be above zero.
    const double w = kTwoPi * std::clamp(hz, 1.0, 0.49 * kRate) / kRate;
    return {std::cos(w), std::sin(w) / (2.0 * q)};
}

} // namespace

Biquad Biquad::LowPass(double hz, double q) {
    const Rbj r = Prepare(hz, q);
    const double a0 = 1.0 + r.alpha;
    Biquad f;
    f.b0_ = static_cast<float>((1.0 - r.cosw) / 2.0 / a0);
    f.b1_ = static_cast<float>((1.0 - r.cosw) / a0);
    f.b2_ = f.b0_;
    f.a1_ = static_cast<float>(-2.0 * r.cosw / a0);
    f.a2_ = static_cast<float>((1.0 - r.alpha) / a0);
    return f;
}

Biquad Biquad::HighPass(double hz, double q) {
    const Rbj r = Prepare(hz, q);
    const double a0 = 1.0 + r.alpha;
    Biquad f;
    f.b0_ = static_cast<float>((1.0 + r.cosw) / 2.0 / a0);
    f.b1_ = static_cast<float>(-(1.0 + r.cosw) / a0);
    f.b2_ = f.b0_;
    f.a1_ = static_cast<float>(-2.0 * r.cosw / a0);
    f.a2_ = static_cast<float>((1.0 - r.alpha) / a0);
    return f;
}

Biquad Biquad::BandPass(double hz, double q) {
    const Rbj r = Prepare(hz, q);
    const double a0 = 1.0 + r.alpha;
    Biquad f;
    f.b0_ = static_cast<float>(r.alpha / a0);
    f.b1_ = 0.0f;
    f.b2_ = -f.b0_;
    f.a1_ = static_cast<float>(-2.0 * r.cosw / a0);
    f.a2_ = static_cast<float>((1.0 - r.alpha) / a0);
    return f;
}

void Svf::Set(double hz, double q) {
    // tan() runs to infinity at half the sample rate; the upper clamp stops short of it.
    const double g = std::tan(kPi * std::clamp(hz, 5.0, 0.45 * kRate) / kRate);
    const double k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    k_ = static_cast<float>(k);
    a1_ = static_cast<float>(a1);
    a2_ = static_cast<float>(g * a1);
    a3_ = static_cast<float>(g * g * a1);
}

} // namespace game::synth
