// Sounds of the level events: thunder after a lightning flash, the plane's explosion and a loop
// of steady rain. All filtered noise, shaped so that a phone's small speaker still carries them.
#include "core/sounds/Effects.h"
#include "core/sounds/Filters.h"
#include "core/sounds/Mix.h"
#include "core/sounds/Recipes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace game::sounds {

using namespace synth;

Buffer Thunder() {
    Buffer out(Samples(4.0), 0.0f);
    Rng rng(611);
    // A sharp crack, then the roll: the same discharge heard from ever farther along the bolt,
    // each peal lower and softer.
    OnePoleLowPass crackTone(2500.0);
    ExpDecay crackEnv(0.06);
    for (std::size_t i = 0; i < Samples(0.6); ++i) {
        out[i] += 0.8f * crackEnv.Tick() * crackTone.Tick(rng.Bipolar());
    }
    struct Peal {
        double at, rise, fall;
        float strength;
        double cutoff;
    };
    const std::array<Peal, 5> peals = {Peal{0.02, 0.05, 0.6, 1.0f, 420.0}, Peal{0.45, 0.15, 0.8, 0.8f, 300.0},
                                       Peal{1.1, 0.2, 0.9, 0.6f, 240.0}, Peal{1.8, 0.3, 0.8, 0.45f, 200.0},
                                       Peal{2.5, 0.4, 0.6, 0.3f, 160.0}};
    for (const Peal& p : peals) {
        Biquad body = Biquad::LowPass(p.cutoff, 0.9);
        OnePoleLowPass flutter(6.0);
        const std::size_t start = Samples(p.at);
        for (std::size_t i = start; i < out.size(); ++i) {
            const double t = Seconds(i - start);
            const double env = SmoothStep(t / p.rise) * std::exp(-std::max(0.0, t - p.rise) / p.fall);
            const float wobble = 0.6f + 0.8f * std::abs(flutter.Tick(rng.Bipolar()) * 8.0f);
            out[i] += p.strength * static_cast<float>(env) * wobble * body.Tick(3.0f * rng.Bipolar());
        }
    }
    return out;
}

Buffer Explosion() {
    Buffer out(Samples(2.6), 0.0f);
    Rng rng(612);
    SineOsc thump;
    ExpDecay thumpEnv(0.35);
    OnePoleLowPass blastTone(1800.0);
    ExpDecay blastEnv(0.12);
    Biquad rumble = Biquad::LowPass(160.0, 0.8);
    ExpDecay rumbleEnv(0.7);
    Biquad crackle = Biquad::BandPass(2500.0, 1.2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        const float n = rng.Bipolar();
        // Burning debris: sparse pops that thin out as the fire settles.
        const float pop = rng.Uniform() < 0.004f * static_cast<float>(std::exp(-t / 0.9)) ? rng.Bipolar() * 6.0f : 0.0f;
        out[i] = 1.2f * thumpEnv.Tick() * thump.Tick(Glide(90.0, 30.0, t, 0.5)) +
                 1.3f * blastEnv.Tick() * blastTone.Tick(n) + 2.5f * rumbleEnv.Tick() * rumble.Tick(n) +
                 0.6f * crackle.Tick(pop);
    }
    for (float& x : out) {
        x = std::tanh(1.5f * x);
    }
    return out;
}

Buffer Rain() {
    // Loops seamlessly: the filters run over the loop's end before its start is kept.
    Buffer out(Samples(6.0));
    Rng rng(613);
    Biquad hiss = Biquad::BandPass(5000.0, 0.6);
    OnePoleLowPass patter(900.0);
    Biquad drops = Biquad::BandPass(2200.0, 4.0);
    RenderLooped(out, [&](std::size_t) {
        const float n = rng.Bipolar();
        const float drop = rng.Uniform() < 0.002f ? rng.Bipolar() * 4.0f : 0.0f;
        return 0.6f * hiss.Tick(n) + 0.5f * patter.Tick(n) + 0.5f * drops.Tick(drop);
    });
    return out;
}

} // namespace game::sounds
