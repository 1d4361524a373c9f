// WAV decoding and clip loading: what the game's sound files may look like and what happens
// to files that are damaged or in a format we do not play.
#include <gtest/gtest.h>

#include <filesystem>

#include "AudioTestSupport.h"
#include "ClipFolderTest.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipLoader.h"
#include "platform/audio/WavReader.h"
#include "support/TempContent.h"

namespace {

using audiotest::WavBytes;
using platform::AssetRegistry;
using platform::AudioClip;

// Feeds WAV bytes built in memory, files written to disk and raw samples to the parser, the clip
// factories and the folder loader, and checks what comes out or which reason a refusal gives. The
// parser tests are driven by a table: WavCases builds the rows and the first test walks them, a
// null error marking a file that must decode. The later tests go one level up, where a refusal
// shows as a null clip plus a logged problem, so they read the log after the calls that fill it.
struct WavCase {
    const char* name;
    std::string bytes;
    // For good files: what must come out.
    int channels = 0;
    int rate = 0;
    std::vector<int16_t> samples;
    // For bad files: part of the reason.
    const char* error = nullptr;
};

std::vector<WavCase> WavCases() {
    // Zero, both signs and the two ends of the 16-bit range, so a mistake in byte order or sign
    // shows in the decoded values.
    const std::vector<int16_t> mono = {0, 1000, -1000, 32767, -32768};
    // Interleaved pairs, three frames of two channels; the decoder must keep this order.
    const std::vector<int16_t> stereo = {1, -1, 2, -2, 3, -3};
    // Also the raw material for the damaged files below, which are cut or altered copies of it.
    const std::string good = WavBytes().Fmt(1, 22050, 16).Data(mono).Bytes();
    std::vector<WavCase> cases;
    cases.push_back({"GoodMono", good, 1, 22050, mono});
    cases.push_back({"GoodStereo", WavBytes().Fmt(2, 44100, 16).Data(stereo).Bytes(), 2, 44100, stereo});
    // A LIST chunk of odd size before the samples: its pad byte must be skipped, or the data
    // chunk is read one byte off.
    cases.push_back({"OddChunkIsPadded", WavBytes().Fmt(1, 8000, 16).Chunk("LIST", "abc").Data(mono).Bytes(),
                     1, 8000, mono});
    // Extra chunks after the data (cue points, a cut-off tail) do not matter.
    cases.push_back({"TrailingChunkCutShort",
                     WavBytes().Fmt(1, 8000, 16).Data(mono).Bytes() + std::string("cue \x40\0\0\0\1\2", 10),
                     1, 8000, mono});
    // A stereo file with half a frame at the end keeps its whole frames.
    cases.push_back({"PartialFrameDropped",
                     WavBytes().Fmt(2, 8000, 16).Data({1, 2, 3, 4, 5}).Bytes(),
                     2,
                     8000,
                     {1, 2, 3, 4}});

    // In the refused rows the channels, rate and samples only fill the places before the error
    // text; the test does not compare them.
    cases.push_back({"EmptyFile", "", 0, 0, {}, "empty file"});
    // Ten bytes end inside the 12-byte RIFF/WAVE header, before the first chunk.
    cases.push_back({"TruncatedHeader", good.substr(0, 10), 0, 0, {}, "too short"});
    cases.push_back({"NotRiff", "RIFX" + good.substr(4), 0, 0, {}, "not a RIFF/WAVE"});
    // The fmt chunk header ends at byte 20 and declares 16 bytes, so cutting at 30 leaves only 10
    // of them.
    cases.push_back({"FmtCutOff", good.substr(0, 30), 0, 0, {}, "fmt chunk runs past the end"});
    // The third argument of Chunk overrides the size written in the chunk header, so the header
    // says 4000 while 10 bytes are really there.
    cases.push_back({"DataLongerThanFile",
                     WavBytes().Fmt(1, 8000, 16).Chunk("data", std::string(10, '\0'), 4000).Bytes(),
                     0,
                     0,
                     {},
                     "data chunk declares 4000 bytes but only 10 follow"});
    // A size near 4 GiB must be refused before anything is allocated for it.
    cases.push_back({"DataSizeNearFourGigabytes",
                     WavBytes().Fmt(1, 8000, 16).Chunk("data", std::string(10, '\0'), 0xFFFFFFFF).Bytes(),
                     0,
                     0,
                     {},
                     "data chunk declares 4294967295 bytes"});
    cases.push_back({"EightBitRefused",
                     WavBytes().Fmt(1, 8000, 8).Chunk("data", "\x10\x20\x30\x40").Bytes(),
                     0,
                     0,
                     {},
                     "8-bit samples; only 16-bit PCM is supported"});
    // Format tag 3 is IEEE float. The depth of 32 is unsupported too, but the tag must be the
    // reason given.
    cases.push_back({"FloatRefused", WavBytes().Fmt(1, 8000, 32, 3).Data(mono).Bytes(), 0, 0, {}, "not PCM"});
    cases.push_back(
        {"SurroundRefused", WavBytes().Fmt(6, 8000, 16).Data(mono).Bytes(), 0, 0, {}, "6 channels"});
    cases.push_back(
        {"ZeroSampleRate", WavBytes().Fmt(1, 0, 16).Data(mono).Bytes(), 0, 0, {}, "sample rate 0"});
    // A data chunk that is there but empty must be told apart from a file with no data chunk at
    // all, the next case.
    cases.push_back({"ZeroLengthData", WavBytes().Fmt(1, 8000, 16).Data({}).Bytes(), 0, 0, {}, "no samples"});
    cases.push_back({"NoDataChunk", WavBytes().Fmt(1, 8000, 16).Bytes(), 0, 0, {}, "no data chunk"});
    cases.push_back({"NoFmtChunk", WavBytes().Data(mono).Bytes(), 0, 0, {}, "no fmt chunk"});
    return cases;
}

// One loop covers both outcomes: a refused file must yield no value and a fitting reason, a good
// one must match in channels, rate and every sample.
TEST(AudioWavTest, DecodesGoodFilesAndRefusesBadOnesWithAReason) {
    for (const WavCase& c : WavCases()) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto wav =
            platform::ParseWav(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), error);
        if (c.error) {
            EXPECT_FALSE(wav.has_value()) << "expected a refusal, got a clip";
            // Only a part of the message is compared, so its other wording may change without
            // breaking the case.
            EXPECT_NE(error.find(c.error), std::string::npos)
                << "expected \"" << c.error << "\", got \"" << error << "\"";
            // There is no decoded file to look into after a refusal, so the field checks below
            // must be skipped.
            continue;
        }
        // Has to be an ASSERT: the next lines dereference the optional, which is empty if parsing
        // failed.
        ASSERT_TRUE(wav.has_value()) << "expected a clip, got \"" << error << "\"";
        EXPECT_EQ(wav->channels, c.channels);
        EXPECT_EQ(wav->sampleRate, c.rate);
        EXPECT_EQ(wav->samples, c.samples);
    }
}

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class AudioClipFileTest : public ClipFolderTest {};

TEST_F(AudioClipFileTest, WavFileGivesANamedClipWithItsLength) {
    std::vector<int16_t> samples(2 * 11025); // half a second of stereo at 22050
    auto clip =
        AudioClip::FromWavFile(Put("sounds/horn.wav", WavBytes().Fmt(2, 22050, 16).Data(samples).Bytes()));
    ASSERT_NE(clip, nullptr) << audiotest::ProblemsText();
    // The name is the file name without its folder and extension.
    EXPECT_EQ(clip->name(), "horn");
    EXPECT_EQ(clip->channels(), 2);
    // Frames are counted, not samples: 22050 values over 2 channels make 11025 frames, and 11025 /
    // 22050 gives the 0.5 s below.
    EXPECT_EQ(clip->frameCount(), 11025u);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
}

TEST_F(AudioClipFileTest, BadFilesAreLoggedWithTheirFileName) {
    // Three samples take 6 bytes after a 44-byte header. Cutting at 46 leaves 2 of them, so the
    // data chunk declares more than follows.
    const std::string truncated =
        Put("cut.wav", WavBytes().Fmt(1, 8000, 16).Data({1, 2, 3}).Bytes().substr(0, 46));
    EXPECT_EQ(AudioClip::FromWavFile(truncated), nullptr);
    EXPECT_EQ(AudioClip::FromWavFile(content.Dir() + "/missing.wav"), nullptr);
    // Read once, after both failures, so that one text holds both reasons.
    const std::string problems = audiotest::ProblemsText();
    EXPECT_NE(problems.find(truncated + ": data chunk declares"), std::string::npos) << problems;
    EXPECT_NE(problems.find("missing.wav: cannot read"), std::string::npos) << problems;
}

TEST_F(AudioClipFileTest, LoadClipsFromRegistersEveryUsableWavByName) {
    const std::vector<int16_t> samples = {1, 2, 3, 4};
    Put("sounds/splash.wav", WavBytes().Fmt(1, 8000, 16).Data(samples).Bytes());
    // In a subfolder and with an upper-case extension: the loader must descend and ignore the
    // extension's case, yet keep the case of the name "Click".
    Put("sounds/ui/Click.WAV", WavBytes().Fmt(1, 8000, 16).Data(samples).Bytes());
    // Four bytes, less than a RIFF header, so this one is tried and refused with a logged reason.
    Put("sounds/broken.wav", "RIFF");
    Put("sounds/readme.txt", "not a sound");
    auto& registry = AssetRegistry<AudioClip>::Global();

    // The result counts the clips registered, not the files seen: 2 out of 4.
    EXPECT_EQ(platform::LoadClipsFrom(content.Dir() + "/sounds"), 2);
    EXPECT_NE(registry.Find("splash"), nullptr);
    EXPECT_NE(registry.Find("Click"), nullptr);
    EXPECT_FALSE(registry.Has("readme"));
    EXPECT_FALSE(registry.Has("broken"));
    const std::string problems = audiotest::ProblemsText();
    EXPECT_NE(problems.find("broken.wav: too short"), std::string::npos) << problems;

    // A missing folder is no crash: it gives zero clips and a logged problem.
    EXPECT_EQ(platform::LoadClipsFrom(content.Dir() + "/nowhere"), 0);
    EXPECT_NE(audiotest::ProblemsText().find("nowhere does not exist"), std::string::npos);
}

TEST(AudioClipSamplesTest, RefusesSamplesThatDoNotMakeAClip) {
    struct Case {
        const char* name;
        int rate;
        int channels;
        std::vector<int16_t> samples;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"ThreeChannels", 8000, 3, {1, 2, 3}, "3 channels"},
        {"ZeroRate", 0, 1, {1, 2}, "sample rate 0"},
        {"NoSamples", 8000, 1, {}, "no samples"},
        {"HalfAStereoFrame", 8000, 2, {1, 2, 3}, "3 samples are not a whole number"},
    };
    // Drops what earlier tests may have logged, so the texts checked below come from this test's
    // own calls.
    platform::TakeLoggedProblems();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AudioClip::FromSamples(c.name, c.rate, c.channels, c.samples), nullptr);
        const std::string problems = audiotest::ProblemsText();
        EXPECT_NE(problems.find(std::string("clip \"") + c.name + "\": " + c.error), std::string::npos)
            << problems;
    }
    // 500 values over 2 channels are 250 frames, which at 1000 per second last 0.25 s.
    auto ok = AudioClip::FromSamples("ok", 1000, 2, std::vector<int16_t>(500));
    ASSERT_NE(ok, nullptr);
    EXPECT_FLOAT_EQ(ok->length(), 0.25f);
}

} // namespace
