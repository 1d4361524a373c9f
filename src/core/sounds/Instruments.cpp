/*
 * Renders one note or drum hit per call into a fresh buffer, leaving placement and level to the
 * caller. The pad, bass, brass and lead voices start from a buffer that already holds their
 * envelope and multiply the tone into it, so the envelope also decides the note's length. The
 * string, bell and drums set their length directly and fade the end so the cut does not click.
 * Voices with noise or random phases take a seed instead of sharing a generator.
 */
#include "core/sounds/Instruments.h"

#include "core/sounds/Filters.h"
#include "core/sounds/Mix.h"

#include <algorithm>

namespace game::synth {

namespace {

// Filters and pitch modulations move this often; per-sample updates would cost trig for nothing.
constexpr std::size_t kControlBlock = 32;

} // namespace

Buffer Pluck(double hz, double seconds, const PluckTone& tone, std::uint32_t seed) {
    Buffer out(Samples(seconds), 0.0f);
    const double period = kRate / hz;
    // The loop's delay is this whole number of samples, plus half a sample from the two-point
    // average, plus the all-pass's fraction. With a period of 100 samples, length is 99, fraction
    // 0.5 and c a third. Subtracting 0.6 keeps the fraction between 0.1 and 1.1, so c stays well
    // inside -1..1. Periods under 2.6 samples hit the floor of 2 and lose exact tuning.
    const std::size_t length = static_cast<std::size_t>(std::max(2.0, period - 0.6));
    const double fraction = period - 0.5 - static_cast<double>(length);
    const float c = static_cast<float>((1.0 - fraction) / (1.0 + fraction));
    // Applied once per trip round the line: after ringSeconds the trips multiply up to 10^-3,
    // which is 60 dB down. The averaging takes more from the highs, so they die sooner.
    const float loss = static_cast<float>(std::pow(10.0, -3.0 * period / (tone.ringSeconds * kRate)));

    std::vector<float> line(length);
    Rng rng(seed);
    OnePoleLowPass shape(hz * (1.5 + 24.0 * tone.brightness));
    double mean = 0.0;
    for (float& s : line) {
        s = shape.Tick(rng.Bipolar());
        mean += s;
    }
    // The average and the all-pass both pass a constant unchanged, so an offset left in the burst
    // would ring as long as the note.
    mean /= static_cast<double>(length);
    for (float& s : line) {
        s -= static_cast<float>(mean);
    }

    std::size_t pos = 0;
    float previous = 0.0f;
    float apIn = 0.0f;
    float apOut = 0.0f;
    for (float& o : out) {
        const float y = line[pos];
        const float averaged = 0.5f * (y + previous);
        previous = y;
        apOut = c * averaged + apIn - c * apOut;
        apIn = averaged;
        line[pos] = loss * apOut;
        pos = pos + 1 == length ? 0 : pos + 1;
        o = y;
    }
    FadeIn(out, 0.001);
    FadeOut(out, 0.02);
    return out;
}

Buffer PadNote(double hz, double gate, double attack, double release, std::uint32_t seed) {
    const Adsr env{attack, 0.8, 0.8, release};
    Buffer out = env.Render(gate);
    Rng rng(seed);
    SawOsc a(rng.Uniform());
    SawOsc b(rng.Uniform());
    Rotor body(hz, rng.Uniform());
    const double up = hz * CentsToRatio(7.0);
    // The saws sit 14 cents apart, which at 440 Hz beats about 3.6 times a second.
    const double down = hz * CentsToRatio(-7.0);
    for (float& o : out) {
        o *= 0.35f * (a.Tick(up) + b.Tick(down)) + 0.6f * body.Sin();
        body.Tick();
    }
    return out;
}

Buffer BassNote(double hz, double gate, const BassTone& tone) {
    Buffer out = tone.envelope.Render(gate);
    Rotor fundamental(hz);
    SawOsc edge;
    Svf filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        if (i % kControlBlock == 0) {
            // The cutoff starts at 12 times the pitch and settles towards twice it, with a time
            // constant of 80 ms.
            filter.Set(hz * (2.0 + 10.0 * std::exp(-t / 0.08)), 0.8);
        }
        const float s = fundamental.Sin();
        const float body = s + 0.6f * s * fundamental.Cos(); // plus 0.3 of the octave: sin 2x = 2 sin x cos x
        fundamental.Tick();
        out[i] *= body + tone.bite * filter.Tick(edge.Tick(hz)).low;
    }
    return out;
}

Buffer BrassNote(double hz, double gate, const BrassTone& tone) {
    const Adsr& env = tone.envelope;
    Buffer out = env.Render(gate);
    SawOsc a;
    SawOsc b(0.37);
    Svf filter;
    Svf second;
    double pitch = hz;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        // Read the envelope before this slot is overwritten with sound; it drives both the
        // loudness and the cutoff.
        const float e = out[i];
        if (i % kControlBlock == 0) {
            const double vibratoIn = SmoothStep((t - 0.18) / 0.3);
            // Runs from 70% of the gate to the gate's end plus the release, so the droop carries
            // on through the release.
            const double fall = SmoothStep((t - 0.7 * gate) / (0.3 * gate + env.release));
            const double cents = tone.scoopCents * std::exp(-t / 0.035) + tone.fallCents * fall +
                                 tone.vibratoCents * vibratoIn * std::sin(kTwoPi * 5.5 * t);
            pitch = hz * CentsToRatio(cents);
            // At brightness 0.6 the cutoff moves from 1.2 times the pitch in silence to 6.4 times
            // at full envelope.
            const double cutoff = hz * (1.2 + (1.0 + 7.0 * tone.brightness) * e);
            filter.Set(cutoff, 0.9);
            second.Set(cutoff * 1.5, 0.6);
        }
        const float raw = 0.5f * (a.Tick(pitch * 1.0017) + b.Tick(pitch * 0.9983));
        out[i] = e * second.Tick(filter.Tick(raw).low).low;
    }
    return out;
}

Buffer LeadNote(double hz, double gate, const LeadTone& tone, std::uint32_t seed) {
    Buffer out = tone.envelope.Render(gate);
    Rng rng(seed);
    Biquad breath = Biquad::BandPass(hz * 2.0, 1.5);
    Rotor rotor(hz);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i % kControlBlock == 0) {
            const double t = Seconds(i);
            const double vibratoIn = SmoothStep((t - 0.25) / 0.4);
            rotor.SetHz(hz * CentsToRatio(tone.vibratoCents * vibratoIn * std::sin(kTwoPi * 5.0 * t)));
        }
        // Harmonics 2 to 4 from the fundamental's sine and cosine by the angle-sum identities.
        const float s1 = rotor.Sin();
        const float c1 = rotor.Cos();
        rotor.Tick();
        const float s2 = 2.0f * s1 * c1;
        const float c2 = 1.0f - 2.0f * s1 * s1;
        const float s3 = s2 * c1 + c2 * s1;
        const float s4 = 2.0f * s2 * c2;
        const float tonal = s1 + 0.3f * s2 + 0.12f * s3 + 0.05f * s4;
        out[i] *= tonal + tone.breath * 6.0f * breath.Tick(rng.Bipolar());
    }
    return out;
}

Buffer Bell(double hz, double seconds, std::initializer_list<Partial> partials) {
    Buffer out(Samples(seconds), 0.0f);
    for (const Partial& p : partials) {
        const double f = hz * p.ratio;
        // Partials close to or above half the sample rate are dropped, since they would fold back
        // as false pitches.
        if (f >= 0.45 * kRate) {
            continue;
        }
        Rotor osc(f);
        ExpDecay decay(p.decay, p.amplitude);
        for (float& o : out) {
            o += decay.Tick() * osc.Sin();
            osc.Tick();
        }
    }
    FadeIn(out, 0.0015);
    FadeOut(out, 0.03);
    return out;
}

Buffer Kick(float punch) {
    Buffer out(Samples(0.35));
    SineOsc body;
    ExpDecay amp(0.11);
    ExpDecay click(0.004);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        // Falls from 138 Hz towards 48 Hz, passing about 81 Hz after 30 ms; that drop is the
        // thump, and the 1800 Hz click only marks the attack.
        const double f = 48.0 + 90.0 * std::exp(-t / 0.03);
        out[i] = amp.Tick() * body.Tick(f) + punch * 0.3f * click.Tick() * SinCycles(t * 1800.0);
    }
    FadeIn(out, 0.0005);
    FadeOut(out, 0.03);
    return out;
}

Buffer Snare(std::uint32_t seed) {
    Buffer out(Samples(0.25));
    Rng rng(seed);
    Biquad crack = Biquad::BandPass(2200.0, 0.8);
    OnePoleHighPass air(600.0);
    SineOsc shell;
    ExpDecay noiseEnv(0.05);
    ExpDecay toneEnv(0.03);
    for (float& o : out) {
        // The band-pass is broad, so the high-pass clears the low noise it leaves under the shell
        // tone.
        const float n = air.Tick(crack.Tick(rng.Bipolar()));
        o = noiseEnv.Tick() * 1.6f * n + 0.5f * toneEnv.Tick() * shell.Tick(190.0);
    }
    FadeIn(out, 0.0005);
    FadeOut(out, 0.03);
    return out;
}

Buffer Shaker(double seconds, std::uint32_t seed) {
    Buffer out(Samples(seconds));
    Rng rng(seed);
    Biquad high = Biquad::HighPass(5500.0, 0.7);
    Biquad soften = Biquad::LowPass(11000.0, 0.7);
    const double rise = 0.25 * seconds;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        // A linear rise over the first quarter, then a decay that is still at about 8% when the
        // buffer ends, hence the fade-out. Starting from zero, it needs no fade-in.
        const double env = t < rise ? t / rise : std::exp(-(t - rise) / (0.3 * seconds));
        out[i] = static_cast<float>(env) * soften.Tick(high.Tick(rng.Bipolar()));
    }
    FadeOut(out, 0.005);
    return out;
}

} // namespace game::synth
