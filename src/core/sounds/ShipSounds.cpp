// The ship and the water around it. The horn and the impact are loud one-shots; the sea and the
// engine are beds heard for minutes, so they are built as exactly periodic loops.
#include "core/sounds/Effects.h"
#include "core/sounds/Filters.h"
#include "core/sounds/Instruments.h"
#include "core/sounds/Mix.h"
#include "core/sounds/Recipes.h"

#include <algorithm>
#include <array>

namespace game::sounds {

using namespace synth;

Buffer Dash() {
    Buffer out(Samples(0.95), 0.0f);
    Rng rng(201);
    // The hull's plates boom for a moment: low modes a phone can still carry.
    MixInto(out,
            Bell(95.0, 0.7,
                 {{1.0, 0.6f, 0.12},
                  {1.9, 0.7f, 0.1},
                  {2.9, 0.6f, 0.08},
                  {4.4, 0.6f, 0.07},
                  {8.0, 0.35f, 0.05},
                  {13.5, 0.2f, 0.03}}),
            0);
    SineOsc thump;
    ExpDecay thumpEnv(0.14);
    OnePoleLowPass burstTone(2500.0);
    ExpDecay burstEnv(0.03);
    Biquad grains = Biquad::BandPass(1200.0, 1.0);
    Biquad scrape = Biquad::BandPass(650.0, 1.5);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        const float n = rng.Bipolar();
        // Rock and splintering hull: sparse grains, densest at the moment of impact.
        const float density = static_cast<float>(0.3 * std::exp(-t / 0.15));
        const float grain = rng.Uniform() < density ? rng.Bipolar() : 0.0f;
        const double scrapeEnv = t < 0.05 ? t / 0.05 : std::exp(-(t - 0.05) / 0.25);
        out[i] += 0.7f * thumpEnv.Tick() * thump.Tick(Glide(95.0, 38.0, t, 0.25)) +
                  0.8f * burstEnv.Tick() * burstTone.Tick(n) + 3.0f * grains.Tick(grain) +
                  0.5f * static_cast<float>(scrapeEnv) * scrape.Tick(n);
    }
    NormalizePeak(out, 1.0f);
    for (float& x : out) {
        x = std::tanh(1.8f * x);
    }
    return out;
}

Buffer Horn() {
    const double gate = 1.3;
    const double release = 0.25;
    Buffer out(Samples(2.1), 0.0f);
    // Two reeds a minor third apart (about 118 and 141 Hz), each doubled a hair off-pitch: the slow
    // beating is what makes a ship's horn sound big and far from pure.
    struct Reed {
        double hz;
        float gain;
    };
    const std::array<Reed, 4> reeds = {Reed{118.0 * 0.9975, 0.5f}, Reed{118.0 * 1.0025, 0.5f},
                                       Reed{141.0 * 0.9975, 0.42f}, Reed{141.0 * 1.0025, 0.42f}};
    std::array<SawOsc, 4> saws = {SawOsc(0.0), SawOsc(0.3), SawOsc(0.55), SawOsc(0.8)};
    std::array<SquareOsc, 4> squares = {SquareOsc(0.1), SquareOsc(0.45), SquareOsc(0.7), SquareOsc(0.9)};
    Biquad body = Biquad::LowPass(650.0, 0.9);
    Biquad bell = Biquad::BandPass(300.0, 2.0);
    for (std::size_t i = 0; i < Samples(gate + release); ++i) {
        const double t = Seconds(i);
        const double attack = SmoothStep(t / 0.18);
        const double r = t < gate ? 0.0 : (t - gate) / release;
        const double env = attack * (1.0 + 0.08 * SmoothStep((t - 0.2) / 0.8)) * (1.0 - r) * (1.0 - r);
        // The air pressure builds at the start and sags as the valve closes: the pitch follows.
        const double bend = (1.0 - 0.03 * std::exp(-t / 0.08)) * (1.0 - 0.02 * r);
        float raw = 0.0f;
        for (std::size_t k = 0; k < reeds.size(); ++k) {
            const double hz = reeds[k].hz * bend;
            raw += reeds[k].gain * (0.7f * saws[k].Tick(hz) + 0.3f * squares[k].Tick(hz));
        }
        const float shaped = body.Tick(raw);
        out[i] = static_cast<float>(env) * std::tanh(1.5f * (shaped + 0.4f * bell.Tick(shaped)));
    }
    AddEcho(out, 0.28, 0.3f, 0.3f, 1200.0);
    AddReverb(out, {0.15f, 0.7f, 0.6f});
    return out;
}

namespace {

struct Wave {
    double start; // seconds into the loop where the swell begins
    double rise;  // swell building up to the break
    double wash;  // foam running out after the break
    float gain;
    std::size_t noiseOffset;
};

struct WaveState {
    float amp;
    float fizz;
    double cutoff;
};

WaveState WaveAt(const Wave& w, double tau) {
    if (tau < w.rise) {
        const double u = tau / w.rise;
        return {static_cast<float>(0.7 * u * u), 0.0f, 250.0 + 1150.0 * u * u};
    }
    const double v = (tau - w.rise) / w.wash;
    if (v >= 1.0) {
        return {0.0f, 0.0f, 350.0};
    }
    const double since = tau - w.rise;
    const double crash = (1.0 - std::exp(-since / 0.05)) * std::exp(-since / 0.5);
    const double wash = (1.0 - v) * (1.0 - v);
    return {static_cast<float>(0.7 * wash + 0.35 * crash), static_cast<float>(0.12 * wash),
            450.0 + 1000.0 * wash + 3000.0 * crash};
}

} // namespace

Buffer Sea() {
    const double loopSeconds = 24.0;
    const std::size_t n = Samples(loopSeconds);
    Rng rng(203);
    Buffer noiseBuffer(n);
    for (float& x : noiseBuffer) {
        x = rng.Bipolar();
    }
    const float* noise = noiseBuffer.data();
    struct Breaker {
        Wave wave;
        Svf roar;
        OnePoleHighPass foam{2500.0};
        WaveState state{};
    };
    // Plain arrays and pointers: this loop runs a million times, and a Debug build pays for every
    // container call in it.
    Breaker breakers[] = {{Wave{0.8, 2.2, 5.0, 1.0f, n / 3}, {}},
                          {Wave{6.9, 2.6, 4.6, 0.85f, n / 2}, {}},
                          {Wave{12.4, 2.0, 5.4, 0.95f, n / 5}, {}},
                          {Wave{18.6, 2.4, 4.8, 0.8f, 2 * n / 3}, {}}};
    OnePoleLowPass bedA(500.0);
    OnePoleLowPass bedB(500.0);
    float breathe = 0.0f;
    Buffer out(n);
    RenderLooped(out, [&](std::size_t i) {
        const bool control = i % 64 == 0;
        if (control) {
            // Distant surf: the swell of the open sea, breathing at whole cycles of the loop.
            const double phase = static_cast<double>(i) / static_cast<double>(n);
            breathe =
                static_cast<float>(0.55 + 0.15 * SinCycles(2.0 * phase) + 0.1 * SinCycles(3.0 * phase + 0.3));
        }
        float sum = breathe * 3.0f * bedB.Tick(bedA.Tick(noise[i]));
        for (Breaker& b : breakers) {
            if (control) {
                const double tau = Seconds((i + n - Samples(b.wave.start)) % n);
                b.state = WaveAt(b.wave, tau);
                b.roar.Set(b.state.cutoff, 0.6);
            }
            if (b.state.amp == 0.0f) {
                continue; // between waves: nothing to hear, so no filter to run
            }
            const std::size_t j = i + b.wave.noiseOffset;
            const float x = noise[j < n ? j : j - n];
            sum += b.wave.gain * (b.state.amp * b.roar.Tick(x).low + b.state.fizz * b.foam.Tick(x));
        }
        return sum;
    });
    return out;
}

Buffer Engine() {
    // 36 firings in 1.5 s: 24 Hz at pitch 1, a slow chug at 0.5 and a hard-working hum at 2.
    const std::size_t n = Samples(1.5);
    const int firings = 36;
    const std::array<float, 4> cylinders = {1.0f, 0.82f, 0.93f, 0.78f};
    Rng rng(204);
    Buffer pulses(n, 0.0f);
    Buffer knocks(n, 0.0f);
    const std::size_t pulseWidth = Samples(0.0012);
    const std::size_t knockWidth = Samples(0.006);
    for (int k = 0; k < firings; ++k) {
        const std::size_t at = static_cast<std::size_t>(std::lround(static_cast<double>(k) * n / firings));
        const float amp = cylinders[k % 4] * (1.0f + 0.06f * rng.Bipolar());
        for (std::size_t j = 0; j < pulseWidth; ++j) {
            pulses[(at + j) % n] += amp * SinCycles(0.5 * static_cast<double>(j) / pulseWidth);
        }
        for (std::size_t j = 0; j < knockWidth; ++j) {
            const float decay = std::exp(-static_cast<float>(j) / (0.3f * knockWidth));
            knocks[(at + j) % n] += amp * decay * rng.Bipolar();
        }
    }
    Biquad block = Biquad::BandPass(70.0, 1.2);
    Biquad exhaust = Biquad::BandPass(180.0, 2.5);
    Biquad hull = Biquad::BandPass(410.0, 3.5);
    Biquad rattle = Biquad::BandPass(900.0, 4.0);
    Biquad knockTone = Biquad::BandPass(1400.0, 1.5);
    OnePoleLowPass rumble(160.0);
    OnePoleLowPass pressure(30.0);
    Buffer noise(n);
    for (float& x : noise) {
        x = rng.Bipolar();
    }
    Buffer out(n);
    RenderLooped(out, [&](std::size_t i) {
        const float p = pulses[i];
        const float breath = 0.7f + 2.0f * pressure.Tick(p);
        return 0.8f * block.Tick(p) + 0.9f * exhaust.Tick(p) + 1.0f * hull.Tick(p) + 0.6f * rattle.Tick(p) +
               0.5f * knockTone.Tick(knocks[i]) + 0.5f * breath * rumble.Tick(noise[i]);
    });
    NormalizePeak(out, 1.0f);
    for (float& x : out) {
        x = std::tanh(1.6f * x);
    }
    // Softens the top, which the game's pitch-up to 2x would otherwise make harsh.
    OnePoleLowPass top(2800.0);
    ProcessLooped(out, [&](float x, std::size_t) { return top.Tick(x); });
    return out;
}

} // namespace game::sounds
