// Rewards and results: pickups and fanfares. Pickups sit high (above 800 Hz) so they cut through the
// engine and the sea; fanfares are brass, the game's voice for winning and losing.
#include "core/sounds/Effects.h"
#include "core/sounds/Filters.h"
#include "core/sounds/Instruments.h"
#include "core/sounds/Mix.h"
#include "core/sounds/Recipes.h"

#include <algorithm>
#include <array>

namespace game::sounds {

using namespace synth;

namespace {

// One brass note: start and length in seconds, pitch as a MIDI number, and a linear gain. Blows
// with the same start sound as a chord.
struct Blow {
    double at;
    double gate;
    int midi;
    float gain;
};

// Renders each blow on its own and adds it to what out already holds, so calls can be layered in
// any order; MixInto lengthens out if a note rings past its end.
void PlayBrass(Buffer& out, std::initializer_list<Blow> blows, const BrassTone& tone) {
    for (const Blow& b : blows) {
        MixInto(out, BrassNote(NoteHz(b.midi), b.gate, tone), Samples(b.at), b.gain);
    }
}

// A struck drum in three layers: a head tone, a weaker overtone a fifth above it that dies sooner,
// and a short burst of dull noise for the mallet. The seed changes only that noise.
Buffer Timpani(double hz, std::uint32_t seed) {
    Buffer out(Samples(0.7));
    Rng rng(seed);
    SineOsc head;
    SineOsc overtone;
    ExpDecay env(0.3);
    ExpDecay overtoneEnv(0.12);
    OnePoleLowPass mallet(900.0);
    ExpDecay malletEnv(0.01);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The skin starts 4% sharp and settles exponentially: after 50 ms about 1.5% is left. The
        // overtone follows the same f, so the interval holds.
        const double f = hz * (1.0 + 0.04 * std::exp(-Seconds(i) / 0.05));
        out[i] = env.Tick() * head.Tick(f) + 0.35f * overtoneEnv.Tick() * overtone.Tick(1.5 * f) +
                 0.5f * malletEnv.Tick() * mallet.Tick(rng.Bipolar());
    }
    FadeIn(out, 0.001);
    FadeOut(out, 0.05);
    return out;
}

} // namespace

// Layers a lead, its harmony, low brass, drums and a cymbal on one timeline in seconds. The times
// 0.36, 0.78 and 0.93 recur across the calls, so moving a note of the lead means moving its
// partners too. The buffer outlasts the last gate, at 2.08 s, to leave room for the ring-out.
Buffer LevelComplete() {
    Buffer out(Samples(2.9), 0.0f);
    const BrassTone trumpet{0.75f, Adsr{0.02, 0.3, 0.8, 0.12}, -35.0, 12.0, 0.0};
    const BrassTone trombone{0.4f, Adsr{0.03, 0.3, 0.85, 0.15}, -30.0, 8.0, 0.0};
    // G4 C5 E5 climbing into G5, a short E5, then the held G5 over a full C major chord.
    PlayBrass(out,
              {{0.00, 0.09, 67, 0.8f},
               {0.12, 0.09, 72, 0.85f},
               {0.24, 0.09, 76, 0.9f},
               {0.36, 0.36, 79, 1.0f},
               {0.78, 0.12, 76, 0.85f},
               {0.93, 1.15, 79, 1.0f}},
              trumpet);
    // Harmony below the lead, entering at 0.36 with the first long note; the three pickup notes
    // stay solo. At 0.93 it supplies the E5 and C5 of the final chord.
    PlayBrass(
        out,
        {{0.36, 0.36, 76, 0.6f}, {0.78, 0.12, 72, 0.55f}, {0.93, 1.15, 76, 0.6f}, {0.93, 1.15, 72, 0.5f}},
        trumpet);
    // The low brass gives the roots and fifths: C4, then G3, then C3 with G3 under the final
    // chord.
    PlayBrass(
        out, {{0.36, 0.36, 60, 0.7f}, {0.78, 0.12, 55, 0.6f}, {0.93, 1.15, 48, 0.7f}, {0.93, 1.15, 55, 0.6f}},
        trombone);
    // Drum hits mark the two long notes, the second one harder; different seeds keep their mallet
    // noise from being identical.
    MixInto(out, Timpani(NoteHz(36), 301), Samples(0.36), 0.9f);
    MixInto(out, Timpani(NoteHz(36), 302), Samples(0.93), 1.1f);
    {
        // Built in its own buffer so that its fade-in and gain leave the brass alone.
        Buffer cymbal(Samples(1.6));
        Rng rng(303);
        Biquad sizzle = Biquad::HighPass(5000.0, 0.7);
        ExpDecay env(0.5);
        for (float& x : cymbal) {
            x = env.Tick() * sizzle.Tick(rng.Bipolar());
        }
        FadeIn(cymbal, 0.002);
        MixInto(out, cymbal, Samples(0.93), 0.18f);
    }
    // Applied last, so that brass, drums and cymbal share one room.
    AddReverb(out, {0.25f, 0.75f, 0.4f});
    return out;
}

Buffer LevelFail() {
    Buffer out(Samples(2.4), 0.0f);
    const BrassTone muted{0.35f, Adsr{0.05, 0.3, 0.85, 0.12}, -30.0, 0.0, 0.0};
    const BrassTone sob{0.35f, Adsr{0.05, 0.4, 0.85, 0.25}, -30.0, 28.0, -120.0};
    // G3 F#3 F3 and a long sagging E3: the sad trombone, doubled an octave down.
    for (int octave : {0, -12}) {
        const float gain = octave == 0 ? 1.0f : 0.3f;
        PlayBrass(
            out,
            {{0.00, 0.3, 55 + octave, gain}, {0.36, 0.3, 54 + octave, gain}, {0.72, 0.3, 53 + octave, gain}},
            muted);
        // The last note has its own call because it needs a different tone from the three before
        // it.
        PlayBrass(out, {{1.08, 0.8, 52 + octave, gain}}, sob);
    }
    AddReverb(out, {0.22f, 0.7f, 0.5f});
    return out;
}

Buffer Clap() {
    const double length = 3.4;
    Buffer out(Samples(length + 0.4), 0.0f);
    Rng rng(305);
    // Each clapper has their own hand shape (resonance) and tempo; together they blur into applause.
    for (int person = 0; person < 26; ++person) {
        // These values are drawn once per clapper; the inner loop adds small variations per clap.
        // All draws come from one generator in sequence, so adding or moving one changes every
        // clap after it.
        const double hz = rng.Range(900.0f, 2600.0f);
        const double rate = rng.Range(3.4f, 5.2f);
        const double joins = rng.Range(0.0f, 0.35f);
        const double stops = length - rng.Range(0.2f, 1.3f);
        const float loudness = rng.Range(0.5f, 1.0f);
        // The jitter is applied to each step, so clappers drift instead of keeping a strict beat:
        // at 4 claps a second the gap varies from 0.225 to 0.275 s.
        for (double t = joins + rng.Range(0.0f, 0.2f); t < stops; t += (1.0 / rate) * rng.Range(0.9f, 1.1f)) {
            Buffer clap(Samples(0.025));
            Biquad palm = Biquad::BandPass(hz * rng.Range(0.93f, 1.07f), 1.3);
            ExpDecay env(rng.Range(0.003f, 0.006f));
            for (float& x : clap) {
                x = env.Tick() * palm.Tick(rng.Bipolar());
            }
            // The crowd swells over the first 0.4 s and dies away from 2.0 to 3.4 s. It is read
            // once at the clap's start, so a single clap is never bent by it.
            const double crowd = SmoothStep(t / 0.4) * (1.0 - SmoothStep((t - (length - 1.4)) / 1.4));
            MixInto(out, clap, Samples(t), static_cast<float>(crowd) * loudness * rng.Range(0.7f, 1.0f));
        }
    }
    AddReverb(out, {0.25f, 0.55f, 0.5f});
    return out;
}

Buffer Chung() {
    Buffer out(Samples(0.6));
    Rng rng(304);
    Biquad ch = Biquad::HighPass(4000.0, 0.7);
    ExpDecay chEnv(0.008);
    // Separate phases per partial: the inharmonic ones cannot be derived from the fundamental's.
    struct Ring {
        double ratio;
        float amp;
        double decay;
    };
    // The ring count is repeated in phases and decays, and decays is filled index by index, so a
    // new ring must be added in all three places.
    const std::array<Ring, 4> rings = {Ring{1.0, 1.0f, 0.22}, Ring{2.0, 0.35f, 0.12}, Ring{2.76, 0.25f, 0.05},
                                       Ring{5.4, 0.1f, 0.02}};
    std::array<Phasor, 4> phases{};
    std::array<ExpDecay, 4> decays = {
        ExpDecay(rings[0].decay, rings[0].amp), ExpDecay(rings[1].decay, rings[1].amp),
        ExpDecay(rings[2].decay, rings[2].amp), ExpDecay(rings[3].decay, rings[3].amp)};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        const double f = Glide(NoteHz(83), NoteHz(88), t, 0.04); // B5 rising to E6
        float tone = 0.0f;
        for (std::size_t k = 0; k < rings.size(); ++k) {
            tone += decays[k].Tick() * SinCycles(phases[k].Tick(f * rings[k].ratio));
        }
        // The 2 ms ramp stops the tone from starting with a click, while the noise is left
        // unramped to keep the attack sharp.
        out[i] = static_cast<float>(std::min(1.0, t / 0.002)) * tone +
                 0.5f * chEnv.Tick() * ch.Tick(rng.Bipolar());
    }
    AddEcho(out, 0.07, 0.2f, 0.2f, 6000.0);
    return out;
}

// The score's count-up tick, played once per frame while the numbers run: a coin's bright
// ping that is all attack and almost no tail, so that sixty a second blur into a clean
// shimmer instead of a smear, and no lower partials that would build up into a drone.
Buffer Bugle() {
    Buffer out(Samples(0.1), 0.0f);
    MixInto(out, Bell(NoteHz(95), 0.1, {{1.0, 1.0f, 0.012}, {2.41, 0.45f, 0.007}, {3.9, 0.2f, 0.004}}), 0);
    Rng rng(308);
    Biquad click = Biquad::HighPass(6000.0, 0.7);
    ExpDecay clickEnv(0.0015);
    // Only the first 10 ms get the click, which must stay within the length of out.
    for (std::size_t i = 0; i < Samples(0.01); ++i) {
        out[i] += 0.4f * clickEnv.Tick() * click.Tick(rng.Bipolar());
    }
    return out;
}

// Three stages timed from launch: a rising whistle, a bang and crackling stars. The whistle
// assigns its samples while the later stages add theirs, so it must come first.
Buffer Firework() {
    Buffer out(Samples(3.2), 0.0f);
    Rng rng(306);
    const double launch = 0.85;
    {
        SineOsc whistle;
        Biquad hissBand = Biquad::HighPass(3000.0, 0.7);
        for (std::size_t i = 0; i < Samples(launch); ++i) {
            const double t = Seconds(i);
            // Fades in over 0.1 s, swells from half to full level, and shuts off in the last 20 ms
            // before launch.
            const double env = SmoothStep(t / 0.1) * (0.5 + 0.5 * t / launch) *
                               (1.0 - SmoothStep((t - launch + 0.02) / 0.02));
            const double f = Glide(900.0, 2300.0, t, launch) * (1.0 + 0.01 * std::sin(kTwoPi * 13.0 * t));
            out[i] = static_cast<float>(env) * (0.5f * whistle.Tick(f) + 0.3f * hissBand.Tick(rng.Bipolar()));
        }
    }
    // The extra 50 ms is a moment of silence between whistle and bang.
    const std::size_t bang = Samples(launch + 0.05);
    {
        Buffer blast(Samples(1.2));
        SineOsc thump;
        ExpDecay thumpEnv(0.25);
        OnePoleLowPass crack(3000.0);
        ExpDecay crackEnv(0.08);
        OnePoleLowPass roll(800.0);
        ExpDecay rollEnv(0.3);
        for (std::size_t i = 0; i < blast.size(); ++i) {
            const double t = Seconds(i);
            // One noise value feeds both filters, so the crack and the roll are heard as one
            // explosion.
            const float n = rng.Bipolar();
            blast[i] = thumpEnv.Tick() * thump.Tick(Glide(70.0, 35.0, t, 0.3)) +
                       1.2f * crackEnv.Tick() * crack.Tick(n) + 1.5f * rollEnv.Tick() * roll.Tick(n);
        }
        FadeIn(blast, 0.001);
        MixInto(out, blast, bang);
    }
    {
        // The stars crackle as they burn out: many tiny pops, thick at first, then thinning.
        Buffer pops(out.size(), 0.0f);
        for (int k = 0; k < 260; ++k) {
            const double u = rng.Uniform();
            // The power crowds the pops towards the start: u = 0.5 gives about 0.33, so half of
            // them tend to fall within the first 0.56 s of the 1.7 s spread. Later pops are also
            // weaker, through the factor in amp.
            const double t = launch + 0.15 + 1.7 * std::pow(u, 1.6);
            const float amp = rng.Range(0.3f, 1.0f) * static_cast<float>(1.0 - 0.6 * u);
            const std::size_t at = Samples(t);
            for (std::size_t j = 0; j < Samples(0.001) && at + j < pops.size(); ++j) {
                pops[at + j] += amp * rng.Bipolar() * std::exp(-static_cast<float>(j) / 12.0f);
            }
        }
        // Pops are gathered in their own buffer so that this filter thins them without touching
        // the blast.
        Biquad sparkle = Biquad::HighPass(2500.0, 0.7);
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] += 0.8f * sparkle.Tick(pops[i]);
        }
    }
    AddEcho(out, 0.33, 0.3f, 0.35f, 2000.0);
    return out;
}

Buffer Collectible() {
    Buffer out(Samples(0.85), 0.0f);
    const int notes[] = {84, 88, 91, 96}; // C6 E6 G6 C7
    for (int k = 0; k < 4; ++k) {
        const Buffer note =
            Bell(NoteHz(notes[k]), 0.5, {{1.0, 1.0f, 0.18}, {2.0, 0.2f, 0.08}, {3.0, 0.08f, 0.04}});
        // Each note starts 50 ms after the last and a little louder, from 0.6 to 0.9, while the
        // earlier ones still ring.
        MixInto(out, note, Samples(0.05 * k), 0.6f + 0.1f * k);
    }
    Rng rng(307);
    for (int k = 0; k < 14; ++k) {
        // Random glints lie above the top note, C7 at about 2093 Hz, so they do not blur the
        // arpeggio.
        const Buffer glint = Bell(rng.Range(3000.0f, 7000.0f), 0.12, {{1.0, 1.0f, 0.03}});
        MixInto(out, glint, Samples(rng.Range(0.1f, 0.55f)), rng.Range(0.15f, 0.35f));
    }
    AddEcho(out, 0.09, 0.3f, 0.3f, 6000.0);
    return out;
}

} // namespace game::sounds
