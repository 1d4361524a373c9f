// Sounds of the levels' scripted moments: people on deck and cargo. The screams are cartoons made
// from a saw pushed through vowel formants, never a recorded or realistic voice.
#include "core/sounds/Filters.h"
#include "core/sounds/Instruments.h"
#include "core/sounds/Mix.h"
#include "core/sounds/Recipes.h"

#include <algorithm>
#include <array>

namespace game::sounds {

using namespace synth;

namespace {

struct ScreamVoice {
    double startHz, peakHz, endHz;
    double seconds;
    std::array<double, 3> formants; // an open "ah", scaled for a child's shorter throat
    std::uint32_t seed;
};

Buffer Scream(const ScreamVoice& v) {
    Buffer out(Samples(v.seconds));
    Rng rng(v.seed);
    SawOsc glottis;
    std::array<Biquad, 3> tract = {Biquad::BandPass(v.formants[0], 5.0), Biquad::BandPass(v.formants[1], 6.0),
                                   Biquad::BandPass(v.formants[2], 8.0)};
    const std::array<float, 3> weights = {1.0f, 0.7f, 0.3f};
    OnePoleLowPass wobble(12.0);
    const double leap = 0.12;
    double pitch = v.startHz;
    float shake = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        const float jitter = wobble.Tick(rng.Bipolar());
        if (i % 32 == 0) {
            const double base =
                t < leap ? Glide(v.startHz, v.peakHz, t, leap)
                         : Glide(v.peakHz, v.endHz, std::pow((t - leap) / (v.seconds - leap), 2.0), 1.0);
            pitch = base * CentsToRatio(40.0 * std::sin(kTwoPi * 7.0 * t) + 300.0 * jitter);
            shake = 1.0f - 0.25f * (0.5f + 0.5f * SinCycles(28.0 * t));
        }
        const float source = glottis.Tick(pitch) + 0.25f * rng.Bipolar();
        float voiced = 0.0f;
        for (std::size_t k = 0; k < tract.size(); ++k) {
            voiced += weights[k] * tract[k].Tick(source);
        }
        const double release = std::clamp((v.seconds - t) / 0.25, 0.0, 1.0);
        const double env = SmoothStep(t / 0.03) * release * release;
        out[i] = static_cast<float>(env) * shake * voiced;
    }
    NormalizePeak(out, 1.0f);
    for (float& x : out) {
        x = std::tanh(1.4f * x);
    }
    return out;
}

} // namespace

Buffer BoyScream() {
    return Scream({300.0, 520.0, 360.0, 0.85, {900.0, 1350.0, 2900.0}, 401});
}

Buffer GirlScream() {
    return Scream({520.0, 900.0, 640.0, 0.9, {1100.0, 1600.0, 3300.0}, 402});
}

Buffer BoxFall() {
    Buffer out(Samples(0.8), 0.0f);
    Rng rng(403);
    struct Impact {
        double at;
        float strength;
    };
    // The box lands, bounces twice and settles; each knock rings the planks' modes a little
    // differently, as it lands on another corner.
    const std::array<Impact, 4> impacts = {Impact{0.01, 1.0f}, Impact{0.21, 0.45f}, Impact{0.33, 0.22f},
                                           Impact{0.40, 0.1f}};
    for (const Impact& im : impacts) {
        const double base = 170.0 * rng.Range(0.95f, 1.05f);
        const Buffer knock = Bell(base, 0.3,
                                  {{1.0, 0.7f, 0.05},
                                   {2.29, rng.Range(0.6f, 0.9f), 0.04},
                                   {4.24, rng.Range(0.4f, 0.7f), 0.03},
                                   {6.76, 0.35f, 0.02},
                                   {11.2, 0.25f, 0.012}});
        MixInto(out, knock, Samples(im.at), im.strength);
        Buffer crack(Samples(0.006));
        OnePoleLowPass tone(3000.0);
        for (std::size_t j = 0; j < crack.size(); ++j) {
            crack[j] = tone.Tick(rng.Bipolar()) * std::exp(-static_cast<float>(j) / 60.0f);
        }
        MixInto(out, crack, Samples(im.at), 0.8f * im.strength);
    }
    {
        // The floor takes the weight of the first landing.
        Buffer thud(Samples(0.2));
        SineOsc floor;
        ExpDecay env(0.05);
        for (std::size_t i = 0; i < thud.size(); ++i) {
            thud[i] = env.Tick() * floor.Tick(Glide(90.0, 55.0, Seconds(i), 0.08));
        }
        FadeIn(thud, 0.002);
        MixInto(out, thud, Samples(0.01), 0.35f);
    }
    // Whatever is inside keeps knocking about for a moment.
    for (int k = 0; k < 16; ++k) {
        const double t = rng.Range(0.03f, 0.5f);
        const float amp = 0.25f * static_cast<float>(std::exp(-t / 0.2)) * rng.Range(0.4f, 1.0f);
        const Buffer tick = Bell(rng.Range(1800.0f, 3600.0f), 0.04, {{1.0, 1.0f, 0.006}, {1.6, 0.5f, 0.004}});
        MixInto(out, tick, Samples(t), amp);
    }
    return out;
}

} // namespace game::sounds
