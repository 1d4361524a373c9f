// The synthesis toolkit under the recipes: note parsing, string tuning, filter responses and the
// looped processing that keeps loops seamless.
#include "SoundTestSupport.h"
#include "core/sounds/Effects.h"
#include "core/sounds/Filters.h"
#include "core/sounds/Instruments.h"
#include "core/sounds/Score.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace game::synth;

TEST(SoundSynth, NoteNamesParse) {
    // Octave n starts at 12 * (n + 1), so F#3 is 48 + 6 = 54 and Bb2 is 36 + 10 = 46. The last
    // four rows must be refused with -1: a letter outside A to G, a missing octave with and
    // without an accidental, and an octave of two digits.
    const std::pair<const char*, int> kNames[] = {{"C4", 60},  {"A4", 69}, {"F#3", 54},
                                                  {"Bb2", 46}, {"C0", 12}, {"H4", -1},
                                                  {"C", -1},   {"C#", -1}, {"A44", -1}};
    for (const auto& [name, midi] : kNames) {
        EXPECT_EQ(MidiFromName(name), midi) << name;
    }
}

TEST(SoundSynth, LinesPlaceNotesAfterRests) {
    // The second argument is the beat the line starts on. F#4 fills 3 to 4, the rest runs to 4.5,
    // A4 ends at 5 and D5 follows. The rest yields no note of its own, and the double space must
    // not yield an empty one.
    const std::vector<Note> notes = ParseLine("F#4:1 r:0.5 A4:0.5  D5:1.5", 3.0);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].midi, 66);
    EXPECT_DOUBLE_EQ(notes[1].beat, 4.5) << "expected the rest to push A4 to beat 4.5";
    EXPECT_DOUBLE_EQ(notes[1].beats, 0.5);
    EXPECT_DOUBLE_EQ(notes[2].beat, 5.0);
    // The length counts the rest but no starting beat: 1 + 0.5 + 0.5 + 1.5.
    EXPECT_DOUBLE_EQ(LineBeats("F#4:1 r:0.5 A4:0.5  D5:1.5"), 3.5);
    EXPECT_EQ(ParseChord("A3 D4 F#4"), (std::vector<int>{57, 62, 66}));
}

// The strongest frequency within +-40 cents of `hz`, to a cent.
double PeakNear(const Buffer& b, double hz) {
    const sound_test::Excerpt note(b.data(), b.size(), kRate);
    double best = 0.0;
    double bestHz = hz;
    // The search stops well short of the neighbouring semitones, 100 cents away, so another note
    // cannot be taken for this one.
    for (int cents = -40; cents <= 40; ++cents) {
        const double f = hz * std::exp2(cents / 1200.0);
        const double p = note.PowerAt(f);
        if (p > best) {
            best = p;
            bestHz = f;
        }
    }
    return bestHz;
}

TEST(SoundSynth, PluckedStringsLandOnTheirPitch) {
    // High notes have short delay lines, where rounding to whole samples would be tens of cents off.
    for (int midi : {45, 57, 69, 81, 88, 93}) {
        const double hz = NoteHz(midi);
        const Buffer note = Pluck(hz, 0.6, PluckTone{2.0, 0.5f}, 7);
        const double found = PeakNear(note, hz);
        // PeakNear moves in whole cents, so that is also the resolution of this figure.
        const double cents = 1200.0 * std::log2(found / hz);
        EXPECT_LE(std::fabs(cents), 3.0) << "MIDI " << midi << ": expected " << hz << " Hz, got " << found
                                         << " Hz (" << cents << " cents)";
    }
}

// Measures gain by running a sine through the filter. The filter keeps its state between calls, so
// the caller must pass one that has not been used yet.
double GainDb(const std::function<float(float)>& filter, double hz) {
    Buffer out(Samples(0.4));
    SineOsc osc;
    for (float& x : out) {
        x = filter(osc.Tick(hz));
    }
    double sum = 0.0;
    // The first 0.2 s are left out so that the filter's response to the sudden start has died
    // away.
    for (std::size_t i = out.size() / 2; i < out.size(); ++i) {
        sum += static_cast<double>(out[i]) * out[i];
    }
    // A sine of amplitude 1 has an RMS of 1 / sqrt(2), so the factor sqrt(2) makes unchanged level
    // read as 0 dB.
    return sound_test::Db(std::sqrt(sum / static_cast<double>(out.size() - out.size() / 2)) * std::sqrt(2.0));
}

struct FilterCase {
    const char* what;
    // Returns a new filter on each call rather than holding one, so cases never share filter
    // state.
    std::function<std::function<float(float)>()> make;
    double hz;
    double minDb;
    double maxDb;
};

// Wraps a factory for a filter whose Tick returns one sample. The filter lives behind a shared_ptr
// because Tick changes it, while a lambda's captured copy would be const; copies of the returned
// function then share one filter.
template <class F> std::function<std::function<float(float)>()> Maker(F make) {
    return [make] {
        auto f = std::make_shared<decltype(make())>(make());
        return [f](float x) { return f->Tick(x); };
    };
}

TEST(SoundSynth, FiltersPassAndStopWhereTheySay) {
    // Written by hand because Tick of this filter gives several outputs at once and only the
    // low-pass one is wanted, which Maker cannot pick.
    auto svfLow = [] {
        auto f = std::make_shared<Svf>(1000.0, 0.7071);
        return std::function<float(float)>([f](float x) { return f->Tick(x).low; });
    };
    // The limits bracket textbook responses. A second-order filter with Q 0.7071 is 3 dB down at
    // its cutoff and falls about 12 dB per octave, so some 36 dB after three octaves. The
    // band-pass with Q 4 is about 23.5 dB down two octaves away, and the one-pole high-pass about
    // 28 dB down at 20 Hz.
    const FilterCase kCases[] = {
        {"biquad low-pass 1 kHz, well below", Maker([] { return Biquad::LowPass(1000.0, 0.7071); }), 100.0,
         -0.3, 0.3},
        {"biquad low-pass 1 kHz, at cutoff", Maker([] { return Biquad::LowPass(1000.0, 0.7071); }), 1000.0,
         -3.5, -2.5},
        {"biquad low-pass 1 kHz, 3 octaves up", Maker([] { return Biquad::LowPass(1000.0, 0.7071); }), 8000.0,
         -60.0, -30.0},
        {"biquad high-pass 1 kHz, 3 octaves down", Maker([] { return Biquad::HighPass(1000.0, 0.7071); }),
         125.0, -60.0, -30.0},
        {"biquad high-pass 1 kHz, well above", Maker([] { return Biquad::HighPass(1000.0, 0.7071); }),
         10000.0, -0.5, 0.5},
        {"biquad band-pass 1 kHz, centre", Maker([] { return Biquad::BandPass(1000.0, 4.0); }), 1000.0, -0.3,
         0.3},
        {"biquad band-pass 1 kHz, two octaves off", Maker([] { return Biquad::BandPass(1000.0, 4.0); }),
         4000.0, -40.0, -20.0},
        {"one-pole low-pass 500 Hz, at cutoff", Maker([] { return OnePoleLowPass(500.0); }), 500.0, -3.6,
         -2.4},
        {"one-pole high-pass 500 Hz, far below", Maker([] { return OnePoleHighPass(500.0); }), 20.0, -40.0,
         -20.0},
        {"state-variable low-pass 1 kHz, at cutoff", svfLow, 1000.0, -3.5, -2.5},
        {"state-variable low-pass 1 kHz, 3 octaves up", svfLow, 8000.0, -60.0, -30.0},
    };
    for (const FilterCase& c : kCases) {
        const double db = GainDb(c.make(), c.hz);
        EXPECT_GE(db, c.minDb) << c.what << ": expected " << c.minDb << " to " << c.maxDb << " dB, got "
                               << db;
        EXPECT_LE(db, c.maxDb) << c.what << ": expected " << c.minDb << " to " << c.maxDb << " dB, got "
                               << db;
    }
}

TEST(SoundSynth, SawAliasesFarLessThanANaiveOne) {
    // At 3.5 kHz the naive saw's harmonics above Nyquist fold back between the true ones.
    const double hz = 3520.0;
    // As an example, at a rate of 44.1 kHz the seventh harmonic, 24,640 Hz, folds back to 19,460
    // Hz, well away from any multiple of 3,520.
    Buffer blep(Samples(0.25));
    Buffer naive(blep.size());
    SawOsc saw;
    Phasor phase;
    for (std::size_t i = 0; i < blep.size(); ++i) {
        blep[i] = saw.Tick(hz);
        naive[i] = static_cast<float>(2.0 * phase.Tick(hz) - 1.0);
    }
    // Dividing by the total makes the result independent of level, so the two saws need not be
    // equally loud.
    auto aliasShare = [&](const Buffer& b) {
        const sound_test::Excerpt tone(b.data(), b.size(), kRate);
        double harmonic = 0.0;
        double alias = 0.0;
        for (double f = 50.0; f < 20000.0; f += 25.0) {
            // Power within 60 Hz of a multiple of the pitch counts as the tone itself: 3,575 Hz
            // does, 3,600 Hz is aliasing. Zero is a multiple too, so the first step at 50 Hz falls
            // on the harmonic side.
            const double nearest = std::round(f / hz) * hz;
            const double p = tone.PowerAt(f);
            (std::fabs(f - nearest) < 60.0 ? harmonic : alias) += p;
        }
        return alias / (alias + harmonic);
    };
    const double naiveShare = aliasShare(naive);
    const double blepShare = aliasShare(blep);
    EXPECT_LT(blepShare, naiveShare / 4.0)
        << "expected under a quarter of the naive saw's aliasing " << naiveShare << ", got " << blepShare;
}

TEST(SoundSynth, LoopedReverbRingsOverTheLoopPoint) {
    // A burst just before the end: its tail must come back around at the start.
    Buffer loop(Samples(2.0), 0.0f);
    Rng rng(1);
    // Only the last 50 ms are filled and the rest stays silent, so whatever is found at the start
    // afterwards must have come around the loop point.
    for (std::size_t i = loop.size() - Samples(0.05); i < loop.size(); ++i) {
        loop[i] = rng.Bipolar();
    }
    AddReverbLooped(loop, {0.5f, 0.8f, 0.3f});
    double head = 0.0;
    for (std::size_t i = 0; i < Samples(0.2); ++i) {
        head += std::fabs(loop[i]);
    }
    // Reverb that stopped at the end of the buffer would leave this average at zero.
    EXPECT_GT(head / static_cast<double>(Samples(0.2)), 1e-3) << "expected the tail at the loop's start";
    const double jump = std::fabs(loop.front() - loop.back());
    double typical = 0.0;
    // Takes the largest step inside the burst, not an average, as the limit for the jump. Stopping
    // one sample early keeps loop[i + 1] in range.
    for (std::size_t i = loop.size() - Samples(0.05); i + 1 < loop.size(); ++i) {
        typical = std::max(typical, static_cast<double>(std::fabs(loop[i + 1] - loop[i])));
    }
    EXPECT_LE(jump, typical) << "expected the loop point to step no more than the burst does, got " << jump;
}

} // namespace
