// What the clips sound like, as far as numbers can tell: where their energy sits, whether the music
// is in tune, and whether the beds stay under the effects and a voice.
#include "SoundTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace sound_test;

// The band includes loHz but not hiHz, and minShare is a fraction from 0 to 1 of the clip's power
// without its DC part. The reason in why is used only in the failure message.
struct Band {
    const char* name;
    double loHz;
    double hiHz;
    double minShare;
    const char* why;
};

TEST(SoundCharacter, EnergySitsInTheBandThatDefinesEachSound) {
    // 22050 Hz is half the sample rate, so those rows mean everything from 800 Hz up.
    const Band kBands[] = {
        {"Horn", 0.0, 400.0, 0.6, "a deep horn"},
        {"Buy", 800.0, 22050.0, 0.8, "a bright chime"},
        {"Chung", 800.0, 22050.0, 0.8, "a bright metallic ding"},
        {"Collectible", 800.0, 22050.0, 0.8, "a sparkle"},
        {"Engine", 200.0, 1600.0, 0.3, "an engine a phone speaker can still play"},
    };
    for (const Band& b : kBands) {
        const game::SynthClip& c = Clip(b.name);
        // BandShare works in bins of 44100 / 4096, about 10.8 Hz, so a band edge is only that
        // exact: for the horn the last bin counted is number 37, at about 398 Hz.
        const double share = BandShare(c.samples, c.sampleRate, b.loHz, b.hiHz);
        EXPECT_GE(share, b.minShare) << b.name << " (" << b.why << "): expected at least " << b.minShare
                                     << " of its power in " << b.loHz << "-" << b.hiHz << " Hz, got "
                                     << share;
    }
}

TEST(SoundCharacter, HornSoundsTwoDistinctLowTones) {
    const game::SynthClip& horn = Clip("Horn");
    // The steady middle of the blast, past the attack.
    const std::size_t start = 44100 * 3 / 10;
    // One second of samples lets the Hann window separate tones a few hertz apart, enough for the
    // 10 Hz gap required below. With the 0.3 s skipped, the clip must be longer than 57,330
    // samples, or 1.3 s.
    const std::size_t count = 44100;
    ASSERT_GT(horn.samples.size(), start + count);
    const Excerpt blast(horn.samples.data() + start, count, horn.sampleRate);
    std::vector<double> power;
    // Index i of power stands for 90 + i Hz, and the code below relies on that offset.
    for (int hz = 90; hz <= 400; ++hz) {
        power.push_back(blast.PowerAt(hz));
    }
    const double strongest = *std::max_element(power.begin(), power.end());
    // The two strongest peaks below 200 Hz are the reeds' fundamentals; a brassy horn's harmonics
    // may rival them, but the fundamentals must not be weak.
    std::vector<std::pair<double, int>> peaks;
    // Starting at 1 and stopping at 199 Hz keeps both neighbours inside the vector. The strict
    // test on one side and the loose one on the other make two equal neighbouring values count as
    // one peak.
    for (std::size_t i = 1; 90 + i < 200; ++i) {
        if (power[i] > power[i - 1] && power[i] >= power[i + 1]) {
            peaks.emplace_back(power[i], 90 + static_cast<int>(i));
        }
    }
    ASSERT_GE(peaks.size(), 2u);
    // Sorting through reverse iterators puts the strongest peak first, so peaks[1] below is the
    // weaker of the two tones.
    std::sort(peaks.rbegin(), peaks.rend());
    const int low = std::min(peaks[0].second, peaks[1].second);
    const int high = std::max(peaks[0].second, peaks[1].second);
    EXPECT_GE(low, 105) << "expected both tones in 105-155 Hz, got " << low << " Hz";
    EXPECT_LE(high, 155) << "expected both tones in 105-155 Hz, got " << high << " Hz";
    EXPECT_GE(high - low, 10) << "expected two distinct tones, got " << low << " and " << high << " Hz";
    // PowerAt returns power while Db expects an amplitude, hence the square root. The limit of -6
    // dB means about a quarter of the strongest component's power.
    const double weaker = Db(std::sqrt(peaks[1].first / strongest));
    EXPECT_GT(weaker, -6.0) << "expected both tones within 6 dB of the strongest component, got " << weaker
                            << " dB";
}

// Fractional notes are allowed: 69 gives 440 Hz and 69.5 gives the quarter-tone above it, about
// 452.9 Hz.
double NotePower(const Excerpt& music, double midi) {
    return music.PowerAt(440.0 * std::exp2((midi - 69.0) / 12.0));
}

struct Tune {
    const char* name;
    std::vector<int> scale; // pitch classes, 0 = C
};

TEST(SoundCharacter, MusicIsInTuneAndInItsKey) {
    const Tune kTunes[] = {
        {"MenuMusic", {2, 4, 6, 7, 9, 11, 1}},     // D major
        {"LevelMusic", {7, 9, 11, 0, 2, 4, 5, 6}}, // G mixolydian, with the major's F# on D
    };
    for (const Tune& tune : kTunes) {
        const game::SynthClip& c = Clip(tune.name);
        // Eight seconds narrow the window's main lobe to 0.25 Hz on either side, far less than the
        // 3.2 Hz between the lowest note, 110 Hz, and its quarter-tone.
        const Excerpt opening(c.samples.data(), std::min<std::size_t>(c.samples.size(), 8 * 44100),
                              c.sampleRate);
        double inTune = 0.0;
        double between = 0.0;
        double inKey = 0.0;
        double outOfKey = 0.0;
        // MIDI 45 to 90 covers A2 at 110 Hz to F#6 at about 1,480 Hz.
        for (int midi = 45; midi <= 90; ++midi) {
            const double p = NotePower(opening, midi);
            inTune += p;
            between += NotePower(opening, midi + 0.5);
            // MIDI numbers put C at multiples of 12, so the remainder is the pitch class: 45 % 12
            // is 9, an A.
            const bool member =
                std::find(tune.scale.begin(), tune.scale.end(), midi % 12) != tune.scale.end();
            (member ? inKey : outOfKey) += p;
        }
        // Music 16 cents off A = 440 Hz already scores under 40 on the first of these.
        EXPECT_GT(inTune, 100.0 * between)
            << tune.name << ": expected equal-tempered pitches (A = 440 Hz) to carry "
            << "over 100 x the power of quarter-tones, got " << inTune / between << " x";
        // Multiplying instead of dividing keeps the check valid when no power at all falls outside
        // the key.
        EXPECT_GT(inKey, 100.0 * outOfKey)
            << tune.name << ": expected notes of the key to carry over 100 x the power "
            << "of the others, got " << inKey / outOfKey << " x";
    }
}

TEST(SoundMix, BedsSitWellBelowTheEffects) {
    // These are the clips flagged as loops in the catalogue test. The list is kept by hand, so a
    // new loop is not checked here until it is added.
    const char* const kBeds[] = {"Sea", "Engine", "MenuMusic", "LevelMusic", "Rain"};
    std::vector<double> effects;
    for (const std::string& name : game::GameSoundNames()) {
        if (!Clip(name).loop) {
            // 4,410 samples are 100 ms. Taking the loudest stretch keeps a long fading tail from
            // making an effect look quiet; a clip shorter than that is measured whole.
            effects.push_back(Db(LoudestRms(Clip(name).samples, 4410)));
        }
    }
    std::sort(effects.begin(), effects.end());
    // The median, so one very loud or very soft effect does not move the limit. With 23 effects
    // this is the twelfth in order.
    const double typicalEffect = effects[effects.size() / 2];
    for (const char* bed : kBeds) {
        const double rms = Db(Rms(Clip(bed).samples));
        EXPECT_LE(rms, typicalEffect - 10.0)
            << bed << ": expected an RMS at least 10 dB under the typical effect's " << typicalEffect
            << " dBFS, got " << rms;
    }
}

TEST(SoundMix, EverySoundIsAudible) {
    for (const std::string& name : game::GameSoundNames()) {
        // -32 dBFS is about 0.025 of full scale, or 823 raw units. Loops are held to this as well,
        // which bounds the beds from below.
        const double loudest = Db(LoudestRms(Clip(name).samples, 4410));
        EXPECT_GT(loudest, -32.0) << name << ": expected its loudest 100 ms above -32 dBFS RMS, got "
                                  << loudest;
    }
}

} // namespace
