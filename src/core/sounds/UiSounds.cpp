// Interface sounds: short, soft-edged and mostly above the voice band's heart, so they read clearly
// on a phone speaker without startling.
#include "core/sounds/Effects.h"
#include "core/sounds/Filters.h"
#include "core/sounds/Instruments.h"
#include "core/sounds/Mix.h"
#include "core/sounds/Recipes.h"

#include <algorithm>

namespace game::sounds {

using namespace synth;

// Sums a steady tone, a gliding body and a noise tick, each with its own decay. The slowest, at 18
// ms, is down to about 2% when the buffer ends at 70 ms.
Buffer ButtonClick() {
    Buffer out(Samples(0.07));
    Rng rng(101);
    Biquad tick = Biquad::BandPass(3200.0, 2.0);
    SineOsc tone;
    SineOsc body;
    ExpDecay toneEnv(0.010);
    ExpDecay bodyEnv(0.018);
    ExpDecay tickEnv(0.0015);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        out[i] = 0.45f * toneEnv.Tick() * tone.Tick(1650.0) +
                 0.6f * bodyEnv.Tick() * body.Tick(Glide(820.0, 610.0, t, 0.03)) +
                 0.9f * tickEnv.Tick() * tick.Tick(rng.Bipolar());
    }
    return out;
}

Buffer Buy() {
    Buffer out(Samples(1.1), 0.0f);
    const int notes[] = {81, 85, 88}; // A5 C#6 E6: a rising major arpeggio
    for (int k = 0; k < 3; ++k) {
        // The last note rings longer and, below, gets full gain, so the arpeggio comes to rest on
        // it.
        const double ring = k == 2 ? 0.55 : 0.3;
        const Buffer note =
            Bell(NoteHz(notes[k]), 0.9,
                 {{1.0, 1.0f, ring}, {2.0, 0.3f, ring * 0.5}, {3.0, 0.12f, ring * 0.25}, {4.2, 0.08f, 0.04}});
        MixInto(out, note, Samples(0.085 * k), k == 2 ? 1.0f : 0.8f);
    }
    // Echo goes first so that the reverb also spreads its repeats.
    AddEcho(out, 0.11, 0.25f, 0.25f, 5000.0);
    AddReverb(out, {0.15f, 0.6f, 0.4f});
    return out;
}

// Two buzzes, the second five semitones lower (about 156, then 117 Hz). With the 0.03 s release
// the first ends at 0.16 s, before the second starts at 0.17, and the second ends at 0.40.
Buffer NotEnoughCoins() {
    Buffer out(Samples(0.42), 0.0f);
    struct Buzz {
        double start, length;
        int midi;
    };
    for (const Buzz& b : {Buzz{0.0, 0.13, 51}, Buzz{0.17, 0.2, 46}}) {
        const double hz = NoteHz(b.midi);
        const Adsr env{0.008, 0.2, 0.8, 0.03};
        Buffer buzz(Samples(env.Length(b.length)));
        SawOsc saw;
        SquareOsc square(0.25);
        Biquad soften = Biquad::LowPass(1500.0, 0.8);
        Biquad nasal = Biquad::BandPass(650.0, 2.0);
        for (std::size_t i = 0; i < buzz.size(); ++i) {
            const double t = Seconds(i);
            const float growl = 1.0f - 0.2f * (0.5f + 0.5f * SinCycles(30.0 * t));
            const float raw = soften.Tick(0.6f * saw.Tick(hz) + 0.4f * square.Tick(hz));
            buzz[i] = env.At(t, b.length) * growl * (raw + 0.8f * nasal.Tick(raw));
        }
        MixInto(out, buzz, Samples(b.start));
    }
    return out;
}

Buffer PopUp() {
    Buffer out(Samples(0.22));
    Rng rng(103);
    Svf air;
    TriangleOsc bloop;
    const double length = Seconds(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        // The filter is retuned every 16 samples to save work; i = 0 qualifies, so it is set
        // before its first Tick.
        if (i % 16 == 0) {
            air.Set(Glide(500.0, 5000.0, t, 0.16), 1.8);
        }
        // t stays below length, so the base of the power never goes negative, and both attack
        // ramps start at zero.
        const double env = std::min(1.0, t / 0.03) * std::pow(1.0 - t / length, 1.5);
        const double bloopEnv = std::min(1.0, t / 0.01) * std::exp(-t / 0.04);
        out[i] = static_cast<float>(env * air.Tick(rng.Bipolar()).band +
                                    0.25 * bloopEnv * bloop.Tick(Glide(420.0, 1100.0, t, 0.08)));
    }
    return out;
}

Buffer Transition() {
    const double sweep = 0.85;
    Buffer out(Samples(1.15), 0.0f);
    Rng rng(104);
    Svf band;
    Svf body;
    // Only the first 0.85 s is written; the 0.3 s of silence after it leaves room for the reverb's
    // tail.
    for (std::size_t i = 0; i < Samples(sweep); ++i) {
        const double t = Seconds(i);
        const double peakAt = 0.45;
        // Both glides meet at 2400 Hz, and both envelope halves below meet at 1, so nothing jumps
        // at peakAt.
        const double centre =
            t < peakAt ? Glide(250.0, 2400.0, t, peakAt) : Glide(2400.0, 500.0, t - peakAt, sweep - peakAt);
        if (i % 16 == 0) {
            band.Set(centre, 1.2);
            body.Set(centre * 0.4, 0.7);
        }
        const double env =
            t < peakAt ? SmoothStep(t / peakAt) : std::pow(1.0 - (t - peakAt) / (sweep - peakAt), 2.0);
        const float n = rng.Bipolar();
        out[i] = static_cast<float>(env) * (band.Tick(n).band + 0.5f * body.Tick(n).low);
    }
    AddReverb(out, {0.2f, 0.6f, 0.5f});
    return out;
}

// Builds a train of 11 clicks first, then runs it through three resonant filters in parallel, so
// their ringing carries over from one click into the next.
Buffer WheelRotate() {
    Buffer excite(Samples(0.42), 0.0f);
    Rng rng(105);
    double at = 0.002;
    for (int k = 0; k < 11; ++k) {
        const std::size_t start = Samples(at);
        const float amp = rng.Range(0.75f, 1.0f);
        // A click is one full-height sample, then fading noise up to 66 samples in all; the second
        // test keeps writes inside the buffer.
        for (std::size_t j = 0; j < Samples(0.0015) && start + j < excite.size(); ++j) {
            const float shape = j == 0 ? 1.0f : 0.5f * std::exp(-static_cast<float>(j) / 20.0f);
            excite[start + j] += amp * (j == 0 ? 1.0f : shape * rng.Bipolar());
        }
        // Gaps grow from about 28 to 39 ms, which puts the last click near 0.336 s, give or take
        // 20 ms, inside the 0.42 s buffer.
        at += 0.028 + 0.0012 * k + rng.Range(-0.002f, 0.002f); // the pawl slows as the wheel settles
    }
    Biquad ping = Biquad::BandPass(2900.0, 14.0);
    Biquad tooth = Biquad::BandPass(1700.0, 6.0);
    Biquad body = Biquad::BandPass(650.0, 3.0);
    Buffer out(excite.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float x = excite[i];
        out[i] = ping.Tick(x) + 0.7f * tooth.Tick(x) + 0.5f * body.Tick(x);
    }
    return out;
}

Buffer Beep() {
    Buffer out(Samples(0.28), 0.0f);
    Rng rng(106);
    Biquad squelch = Biquad::BandPass(1800.0, 0.9);
    ExpDecay squelchEnv(0.015);
    // With sustain at 1 the decay has nothing to fall to, so the tone holds level until the gate.
    const Adsr env{0.004, 1.0, 1.0, 0.008};
    const double gate = 0.17;
    const std::size_t toneStart = Samples(0.05);
    SineOsc tone;
    SineOsc third;
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = 0.35f * squelchEnv.Tick() * squelch.Tick(rng.Bipolar());
        // The oscillators first tick here, so both start at phase zero. The tone ends 0.228 s into
        // the clip, after which At returns 0.
        if (i >= toneStart) {
            const float e = env.At(Seconds(i - toneStart), gate);
            out[i] += e * (tone.Tick(1000.0) + 0.12f * third.Tick(3000.0));
        }
    }
    return out;
}

Buffer Notification() {
    Buffer out(Samples(0.85), 0.0f);
    const int notes[] = {76, 81}; // E5 then A5: a rising fourth, asking for attention softly
    for (int k = 0; k < 2; ++k) {
        const Buffer note =
            Bell(NoteHz(notes[k]), 0.6, {{1.0, 1.0f, 0.3}, {2.0, 0.12f, 0.12}, {3.98, 0.1f, 0.04}});
        // Both notes go into one buffer, 150 ms apart, so a single reverb pass covers them.
        MixInto(out, note, Samples(0.15 * k));
    }
    AddReverb(out, {0.18f, 0.6f, 0.5f});
    return out;
}

Buffer GearShift() {
    Buffer out(Samples(0.36), 0.0f);
    Rng rng(107);
    // The lever leaves its notch with a metal click, seats with a "chunk" and rattles once more.
    auto metalClick = [&](double at, float amp) {
        // Each call draws its own pitch within 3% of 3100 Hz (3007 to 3193). The thump's noise
        // uses the same rng, so reordering the calls changes the later sounds.
        MixInto(out, Bell(3100.0 * rng.Range(0.97f, 1.03f), 0.04, {{1.0, 1.0f, 0.008}, {1.68, 0.6f, 0.005}}),
                Samples(at), amp);
    };
    metalClick(0.0, 0.5f);
    MixInto(out, Bell(450.0, 0.15, {{1.0, 1.0f, 0.04}, {2.0, 0.7f, 0.03}, {3.4, 0.4f, 0.02}}), Samples(0.06),
            1.0f);
    {
        Buffer thump(Samples(0.15));
        SineOsc body;
        ExpDecay env(0.035);
        OnePoleLowPass grit(1500.0);
        ExpDecay gritEnv(0.006);
        for (std::size_t i = 0; i < thump.size(); ++i) {
            thump[i] = 0.45f * env.Tick() * body.Tick(Glide(160.0, 80.0, Seconds(i), 0.06)) +
                       0.5f * gritEnv.Tick() * grit.Tick(rng.Bipolar());
        }
        // The noise layer starts at its full envelope level, so a 1 ms fade softens the hard edge.
        FadeIn(thump, 0.001);
        MixInto(out, thump, Samples(0.06));
    }
    metalClick(0.115, 0.25f);
    metalClick(0.155, 0.12f);
    return out;
}

} // namespace game::sounds
