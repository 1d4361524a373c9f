// Every clip of the game: the catalogue itself, then each clip's format, length, levels and edges.
#include "SoundTestSupport.h"

#include <gtest/gtest.h>
#include <iterator>
#include <ostream>

namespace {

using namespace sound_test;

// One row per clip. Both length bounds are inclusive, and the loop flag also decides which edge
// check EdgesMeetWithoutAClick runs.
struct Expected {
    const char* name;
    double minSeconds;
    double maxSeconds;
    bool loop;
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const Expected& e, std::ostream* os) {
    *os << e.name;
}

// Row order is part of the test: it must match GameSoundNames() and MakeGameSounds() position by
// position, so a new sound needs its row at the same place here.
const Expected kExpected[] = {
    {"ButtonClick", 0.03, 0.15, false}, {"Buy", 0.4, 1.5, false},        {"NotEnoughCoins", 0.2, 0.6, false},
    {"PopUp", 0.1, 0.4, false},         {"Dash", 0.4, 1.5, false},       {"Horn", 1.3, 2.5, false},
    {"LevelComplete", 2.0, 3.0, false}, {"LevelFail", 1.5, 2.6, false},  {"Transition", 0.5, 1.5, false},
    {"WheelRotate", 0.2, 0.8, false},   {"Clap", 2.0, 5.0, false},       {"Chung", 0.2, 0.8, false},
    {"Sea", 20.0, 40.0, true},          {"Beep", 0.1, 0.4, false},       {"Notification", 0.3, 1.2, false},
    {"Bugle", 0.08, 0.2, false},        {"Firework", 1.5, 4.0, false},   {"GearShift", 0.15, 0.6, false},
    {"Collectible", 0.3, 1.2, false},   {"BoyScream", 0.4, 1.5, false},  {"GirlScream", 0.4, 1.5, false},
    {"BoxFall", 0.4, 1.2, false},       {"MenuMusic", 30.0, 60.0, true}, {"LevelMusic", 30.0, 60.0, true},
    {"Engine", 1.0, 2.0, true},          {"Thunder", 2.5, 4.5, false},    {"Explosion", 1.2, 3.0, false},
    {"Rain", 4.0, 8.0, true},
};

TEST(SoundCatalog, NamesListEverySoundOnceInOrder) {
    std::vector<std::string> expected;
    for (const Expected& e : kExpected) {
        expected.emplace_back(e.name);
    }
    // Comparing whole vectors catches a missing, repeated or misplaced name in one check.
    EXPECT_EQ(game::GameSoundNames(), expected);
}

TEST(SoundCatalog, UnknownNameGivesAnEmptyClip) {
    const game::SynthClip clip = game::MakeGameSound("Foghorn");
    EXPECT_TRUE(clip.samples.empty()) << "expected no samples, got " << clip.samples.size();
}

// Clip() holds the result of a separate MakeGameSound call, so any state carried from one clip
// into the next while making them all would show up as different samples.
TEST(SoundCatalog, MakingAllAgainGivesTheSameSamplesAsEachAlone) {
    const std::vector<game::SynthClip> all = game::MakeGameSounds();
    // This has to stop the test, since the loop uses the same index into kExpected and a longer
    // list would read past its end.
    ASSERT_EQ(all.size(), std::size(kExpected));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const game::SynthClip& alone = Clip(kExpected[i].name);
        EXPECT_EQ(all[i].name, alone.name);
        // Comparing inside EXPECT_TRUE keeps a failure down to the clip's name instead of printing
        // sample values.
        EXPECT_TRUE(all[i].samples == alone.samples)
            << all[i].name << ": expected identical samples from two calls, got different ones";
    }
}

class SoundClip : public ::testing::TestWithParam<Expected> {
protected:
    const game::SynthClip& clip() const { return Clip(GetParam().name); }
};

TEST_P(SoundClip, HasFormatLengthAndLoopFlag) {
    const Expected& e = GetParam();
    const game::SynthClip& c = clip();
    EXPECT_EQ(c.name, e.name);
    EXPECT_EQ(c.sampleRate, 44100);
    EXPECT_EQ(c.channels, 1);
    EXPECT_EQ(c.loop, e.loop);
    EXPECT_GE(Seconds(c), e.minSeconds) << "expected at least " << e.minSeconds << " s, got " << Seconds(c);
    EXPECT_LE(Seconds(c), e.maxSeconds) << "expected at most " << e.maxSeconds << " s, got " << Seconds(c);
}

TEST_P(SoundClip, LevelsAreClean) {
    const std::vector<std::int16_t>& s = clip().samples;
    ASSERT_FALSE(s.empty());
    // As amplitudes, -1 dBFS is about 0.891 of full scale and -20 dBFS is 0.1, so the highest
    // sample must lie between roughly 3,277 and 29,205.
    const double peakDb = Db(Peak(s));
    EXPECT_LT(peakDb, -1.0) << "expected a peak below -1 dBFS, got " << peakDb;
    EXPECT_GT(peakDb, -20.0) << "expected a peak above -20 dBFS, got " << peakDb;
    EXPECT_LT(std::fabs(Mean(s)), 0.003)
        << "expected no DC offset, got a mean of " << Mean(s) << " of full scale";
    // 50 ms is 2,205 equal samples in a row. Exact digital silence counts as flat too, so a pause
    // that long inside a clip also fails.
    const double flatMs = 1000.0 * static_cast<double>(LongestFlatRun(s)) / 44100.0;
    EXPECT_LT(flatMs, 50.0) << "expected the signal never to freeze, got a flat run of " << flatMs << " ms";
}

TEST_P(SoundClip, EdgesMeetWithoutAClick) {
    const std::vector<std::int16_t>& s = clip().samples;
    ASSERT_GT(s.size(), 2u);
    if (GetParam().loop) {
        // Both samples are promoted to int before the subtraction, so even a step from -32768 to
        // 32767 does not overflow.
        const double jump = std::abs(s.back() - s.front());
        // The 99th percentile is used rather than the maximum so that a few odd steps inside the
        // clip cannot loosen the limit.
        const double typical = StepQuantile(s, 0.99);
        EXPECT_LE(jump, 3.0 * typical)
            << "expected the loop point to step no more than 3 x the 99th percentile " << typical << ", got "
            << jump;
        // A loop can join at matching levels and still change slope abruptly, which the step check
        // above would miss. The span is 2,205 samples, or 50 ms, on each side.
        const Seam seam = SeamCurvature(s, 44100 / 20);
        EXPECT_LE(seam.atSeam, seam.around) << "expected the loop point no sharper than the 50 ms around it ("
                                            << seam.around << "), got " << seam.atSeam;
    } else {
        // One percent of full scale is 327.68, cut to 327 raw units.
        const int nearZero = static_cast<int>(0.01 * kFullScale);
        EXPECT_LE(std::abs(s.front()), nearZero) << "expected to start near zero, got " << s.front();
        EXPECT_LE(std::abs(s.back()), nearZero) << "expected to end near zero, got " << s.back();
    }
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundClip, ::testing::ValuesIn(kExpected),
                         [](const ::testing::TestParamInfo<Expected>& row) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs each name to be unique, so the clip names in the table must
                             // keep to that.
                             return std::string(row.param.name);
                         });

} // namespace
