// Ogg Vorbis clips, made with the encoder the build uses: what survives the round trip (rate,
// channels, the exact length, the sound itself), what a damaged file is refused with, and how
// Ogg and WAV files share a clip folder.
#include "AudioTestSupport.h"
#include "ClipFolderTest.h"
#include "OggVorbisEncoder.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipLoader.h"
#include "platform/audio/OggReader.h"
#include "support/TempContent.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using audiotest::WavBytes;
using platform::AssetRegistry;
using platform::AudioClip;

// Vorbis is lossy, so decoded samples do not match the originals exactly; the tests compare them
// by relative error instead.
constexpr float kQuality = 0.3f;

// A different tone in each channel, so that swapped or mixed channels show.
std::vector<int16_t> Tones(int rate, int channels, size_t frames) {
    // Samples are interleaved: channel c of frame i lies at i * channels + c, so in stereo frame 3
    // fills places 6 and 7.
    std::vector<int16_t> samples(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            const double hz = c == 0 ? 440.0 : 660.0;
            // A peak of 12000 is well inside the 16-bit limit of 32767, so small overshoots from
            // the coding are not cut off and counted as error.
            samples[i * channels + c] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * hz * i / rate));
        }
    }
    return samples;
}

// Hands the file back as a string, so that tests can cut it, join it and flip bits in it with
// ordinary string operations.
std::string Encode(int rate, int channels, const std::vector<int16_t>& samples) {
    const auto bytes = tools::EncodeOggVorbis(rate, channels, samples, kQuality);
    return std::string(bytes.begin(), bytes.end());
}

// Reads only the facts about the clip. A refused file gives an empty optional, with the reason in
// error.
std::optional<platform::OggInfo> Info(const std::string& bytes, std::string& error) {
    return platform::ReadOggInfo(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error);
}

// The info passed in sets the length of the result, so a test can change it to announce a length
// the stream does not have.
std::vector<int16_t> Decode(const std::string& bytes, const platform::OggInfo& info, std::string& error) {
    return platform::DecodeOgg(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), info, error);
}

// Coding noise over [from, to) frames against the signal's own level: a delay of even a few
// samples, or a lost or doubled block, makes it near or above 1.
double RelativeError(const std::vector<int16_t>& want, const std::vector<int16_t>& got, size_t from,
                     size_t to) {
    // The root of noise energy over signal energy: 110 where 100 was wanted gives 0.1, and pure
    // silence gives exactly 1. Both bounds index samples, so callers with stereo data multiply
    // frames by the channels. The range must lie inside both vectors and hold some sound, or the
    // division is by zero.
    double noise = 0, signal = 0;
    for (size_t i = from; i < to; ++i) {
        noise += std::pow(double(got[i]) - want[i], 2);
        signal += std::pow(double(want[i]), 2);
    }
    return std::sqrt(noise / signal);
}

// Where the final page starts: cutting the file there leaves whole pages but no end.
size_t LastPageStart(const std::string& bytes) {
    // Every Ogg page begins with the four letters "OggS", so the last place they occur is the
    // start of the last page.
    return bytes.rfind("OggS");
}

TEST(AudioOggTest, RoundTripKeepsRateChannelsExactLengthAndTheSound) {
    struct Case {
        const char* name;
        int rate;
        int channels;
        size_t frames;
    };
    const std::vector<Case> cases = {
        {"MonoVoiceRate", 22050, 1, 11025},
        {"StereoMusicRate", 44100, 2, 44100},
        // Not a multiple of any Vorbis block: the last page must trim the padding away.
        {"OddLength", 44100, 1, 12345},
        {"ShorterThanOneBlock", 44100, 1, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto want = Tones(c.rate, c.channels, c.frames);
        const std::string bytes = Encode(c.rate, c.channels, want);
        ASSERT_FALSE(bytes.empty()) << "the encoder refused the clip";
        std::string error;
        const auto info = Info(bytes, error);
        // The info is dereferenced below, so a refusal has to end the test here.
        ASSERT_TRUE(info.has_value()) << "expected a clip, got \"" << error << "\"";
        EXPECT_EQ(info->sampleRate, c.rate);
        EXPECT_EQ(info->channels, c.channels);
        // Exact, although the coding is lossy: 12345 frames in must be 12345 frames out, with no
        // padding counted.
        EXPECT_EQ(info->frames, c.frames);

        const auto got = Decode(bytes, *info, error);
        EXPECT_EQ(error, "");
        // RelativeError indexes both vectors up to the same bound, so the sizes must agree before
        // it is called.
        ASSERT_EQ(got.size(), want.size());
        // The ends matter as much as the middle: a music loop joins its last frame to its first.
        const size_t edge = std::min<size_t>(256, c.frames / 4) * c.channels;
        // An edge is 256 frames, or a quarter of a shorter clip: 75 for the one of 300 frames.
        // Times the channels it becomes samples, 512 in stereo. The edges may be off by 0.2 and
        // the whole by 0.1, since a few bad samples weigh more in a short stretch.
        EXPECT_LT(RelativeError(want, got, 0, got.size()), 0.1);
        EXPECT_LT(RelativeError(want, got, 0, edge), 0.2) << "start";
        EXPECT_LT(RelativeError(want, got, got.size() - edge, got.size()), 0.2) << "end";
    }
}

TEST(AudioOggTest, RefusesDamagedFilesWithAReason) {
    const std::string good = Encode(22050, 1, Tones(22050, 1, 22050));
    std::string flipped = good;
    // Changes one bit and keeps the length, so the file is not cut short and it is the page
    // checksum that gives the damage away.
    flipped[good.size() / 2] ^= 0x10;
    // Each case pairs a file with part of the message it must give. Ten bytes are fewer than the
    // 27 that every Ogg page header has at least. Cutting before the last page leaves only whole
    // pages, so just the missing end mark betrays it. Anything after the end page counts as
    // another stream, be it a second clip or plain junk.
    const struct {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"Empty", "", "empty file"},
        {"Garbage", "this is no sound at all, just words in a file", "not an Ogg file"},
        {"WavNamedOgg", WavBytes().Fmt(1, 8000, 16).Data({1, 2, 3}).Bytes(), "not an Ogg file"},
        {"CutInsideAPage", good.substr(0, good.size() / 2), "truncated: the page at byte"},
        {"CutInsideAHeader", good.substr(0, 10), "truncated: the page at byte 0 has only part of its header"},
        {"CutBeforeTheLastPage", good.substr(0, LastPageStart(good)),
         "truncated: the stream has no end page"},
        {"FlippedBit", flipped, "fails its checksum (damaged file)"},
        {"TwoStreams", good + good, "more than one stream"},
        {"NoSamples", Encode(22050, 1, {}), "no samples"},
        {"GarbageAfterTheEnd", good + "junk", "more than one stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // Reading the info is enough to refuse each of these files; none of them gets as far as
        // decoding.
        const auto info = Info(c.bytes, error);
        EXPECT_FALSE(info.has_value()) << "expected a refusal, got a clip";
        // Looks for a part of the message, because the full text may add details such as the byte
        // where a page starts.
        EXPECT_NE(error.find(c.error), std::string::npos)
            << "expected \"" << c.error << "\", got \"" << error << "\"";
    }
}

TEST(AudioOggTest, StreamEndingEarlyStillGivesTheAnnouncedLength) {
    const auto want = Tones(22050, 1, 4000);
    const std::string bytes = Encode(22050, 1, want);
    std::string error;
    auto info = Info(bytes, error);
    ASSERT_TRUE(info.has_value()) << error;
    // Makes the info claim 5000 frames while the stream holds 4000, which stands for a stream that
    // breaks off early.
    info->frames += 1000;

    const auto got = Decode(bytes, *info, error);
    // The caller gets the announced length all the same. The 1000 missing frames are filled with
    // zeros and the shortfall is told in error, so here a filled error does not mean an empty
    // result.
    ASSERT_EQ(got.size(), want.size() + 1000);
    EXPECT_NE(error.find("breaks off after 4000 of 5000 frames"), std::string::npos) << error;
    EXPECT_LT(RelativeError(want, got, 0, want.size()), 0.1);
    EXPECT_TRUE(std::all_of(got.begin() + want.size(), got.end(), [](int16_t s) { return s == 0; }));
}

// Adds nothing to the clip folder fixture; it only gives these tests a suite name of their own.
class AudioOggFileTest : public ClipFolderTest {};

TEST_F(AudioOggFileTest, ClipKnowsItsShapeBeforeDecodingAndDecodesOnFirstUse) {
    const auto want = Tones(44100, 2, 22050);
    auto clip = AudioClip::FromOggFile(Put("music/theme.ogg", Encode(44100, 2, want)));
    ASSERT_NE(clip, nullptr) << audiotest::ProblemsText();
    // The clip is named after its file, without the folder and the extension.
    EXPECT_EQ(clip->name(), "theme");
    EXPECT_EQ(clip->sampleRate(), 44100);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frameCount(), 22050u);
    // Length is frames over rate, 22050 / 44100 = 0.5 s, and is known while the samples are still
    // undecoded.
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_FALSE(clip->decoded());

    // The first call decodes and the clip keeps the result. Holding a reference lets the check
    // below compare addresses: the same address means the same stored samples.
    const auto& got = clip->samples();
    EXPECT_TRUE(clip->decoded());
    ASSERT_EQ(got.size(), want.size());
    EXPECT_LT(RelativeError(want, got, 0, got.size()), 0.1);
    EXPECT_EQ(&clip->samples(), &got) << "a second call must not decode again";
    EXPECT_EQ(audiotest::ProblemsText(), "");
}

TEST_F(AudioOggFileTest, OggAndWavShareAFolderAndBadOggFilesAreSkippedByName) {
    // The Ogg clips have 2205 frames and the WAV clips 4, so the frame count alone shows which
    // file a name was loaded from.
    const std::string good = Encode(22050, 1, Tones(22050, 1, 2205));
    Put("sounds/Sea.ogg", good);
    // Covers two things at once: folders are searched to their depth, and the extension may be in
    // capitals.
    Put("sounds/ui/Click.OGG", good);
    Put("sounds/Horn.wav", WavBytes().Fmt(1, 8000, 16).Data({1, 2, 3, 4}).Bytes());
    // Same name in both formats: the sorted walk meets the .ogg first and keeps it.
    Put("sounds/Bell.ogg", good);
    Put("sounds/Bell.wav", WavBytes().Fmt(1, 8000, 16).Data({1, 2, 3, 4}).Bytes());
    // Losing its last 100 bytes leaves the file with an incomplete page at the end, which must be
    // reported as truncated.
    const std::string cut = Put("sounds/Cut.ogg", good.substr(0, good.size() - 100));
    const std::string junk = Put("sounds/Junk.ogg", "garbage, not a sound");
    auto& registry = AssetRegistry<AudioClip>::Global();

    // Seven files give four clips: the second "Bell" and the two bad files are not counted, and
    // none of them stops the others from loading.
    EXPECT_EQ(platform::LoadClipsFrom(content.Dir() + "/sounds"), 4);
    const struct {
        const char* name;
        size_t frames;
    } loaded[] = {{"Sea", 2205}, {"Click", 2205}, {"Horn", 4}, {"Bell", 2205}};
    // "Bell" with 2205 frames is the Ogg file; had the WAV replaced it, the count would be 4.
    for (const auto& c : loaded) {
        auto clip = registry.Find(c.name);
        ASSERT_NE(clip, nullptr) << c.name;
        EXPECT_EQ(clip->frameCount(), c.frames) << c.name;
    }
    EXPECT_FALSE(registry.Has("Cut"));
    EXPECT_FALSE(registry.Has("Junk"));
    const std::string problems = audiotest::ProblemsText();
    // The message starts with the full path of the file, so a bad clip can be found in a large
    // folder.
    EXPECT_NE(problems.find(cut + ": truncated"), std::string::npos) << problems;
    EXPECT_NE(problems.find(junk + ": not an Ogg file"), std::string::npos) << problems;
    EXPECT_NE(problems.find("Bell.wav: another clip is already named \"Bell\""), std::string::npos)
        << problems;
}

} // namespace
