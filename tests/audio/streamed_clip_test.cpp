// Long clips are streamed: which clips are, that a looping stream goes round its seam sample
// for sample, and that voices of a streamed clip on OpenAL (its null output) play, pause, stop
// and start again from the first frame without the clip ever being decoded whole.
#include "AudioTestSupport.h"
#include "ClipFolderTest.h"
#include "NullAudioDevice.h"
#include "OggVorbisEncoder.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/OggReader.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace platform;

// The sample rate of every encoded clip here; a clip of s seconds has s * 22050 frames, rounded
// down.
constexpr int kRate = 22050;
constexpr double kFrame = 1.0 / 60;

// A rising tone, so that a frame out of place differs from its neighbours.
std::string EncodedSweep(double seconds, int channels) {
    const size_t frames = static_cast<size_t>(seconds * kRate);
    std::vector<int16_t> samples(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        for (int c = 0; c < channels; ++c) {
            // The phase grows with the square of the time, so the tone climbs 80 Hz each second:
            // 200 Hz at the start, 280 Hz after one second. The second channel runs 100 Hz above
            // the first, so swapped channels would show as well.
            samples[i * channels + c] = static_cast<int16_t>(9000 * std::sin(2 * M_PI * (200 + 40 * t + 100 * c) * t));
        }
    }
    const auto bytes = tools::EncodeOggVorbis(kRate, channels, samples, 0.3f);
    return std::string(bytes.begin(), bytes.end());
}

// Adds a maker of Ogg clips of a chosen length to the clip folder fixture.
class AudioStreamTest : public ClipFolderTest {
protected:
    // Returns null when the file cannot be loaded; the check inside only reports that, so callers
    // assert the result before using it.
    std::shared_ptr<AudioClip> Clip(const std::string& name, double seconds, int channels = 1) {
        auto clip = AudioClip::FromOggFile(Put(name + ".ogg", EncodedSweep(seconds, channels)));
        EXPECT_NE(clip, nullptr) << audiotest::ProblemsText();
        return clip;
    }
};

TEST_F(AudioStreamTest, OnlyOggClipsLongerThanTheThresholdStream) {
    struct Case {
        const char* name;
        double seconds;
        bool streamed;
    };
    // The lengths are taken from the threshold itself, so the cases stay on their own side of it
    // if it is changed.
    for (const Case& c : {Case{"Effect", 1.0, false}, Case{"JustUnder", AudioClip::kStreamAboveSeconds - 0.1, false},
                          Case{"Loop", AudioClip::kStreamAboveSeconds + 0.5, true}}) {
        auto clip = Clip(c.name, c.seconds);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->streamed(), c.streamed) << c.name << ": " << c.seconds << " s";
        // Only a streamed clip can open a stream; the others return null, and a caller has to be
        // ready for that.
        EXPECT_EQ(clip->OpenStream() != nullptr, c.streamed) << c.name;
    }
    // 60000 samples at 1000 Hz last a full minute, yet the clip does not stream, because it has no
    // file to read from.
    auto made = AudioClip::FromSamples("Synth", 1000, 1, std::vector<int16_t>(60000));
    EXPECT_FALSE(made->streamed()) << "samples made in code are in memory already";
}

// Read in pieces that do not divide the clip, a looping stream must give the whole decode
// over and over: the frames after the seam are the clip's first frames, with nothing between.
TEST_F(AudioStreamTest, ALoopGoesRoundItsSeamSampleForSampleAndRewinds) {
    for (int channels : {1, 2}) {
        auto clip = Clip("Music" + std::to_string(channels), AudioClip::kStreamAboveSeconds + 0.3, channels);
        ASSERT_NE(clip, nullptr);
        ASSERT_TRUE(clip->streamed());
        auto stream = clip->OpenStream();
        ASSERT_NE(stream, nullptr);
        // A streamed clip can still be decoded whole on request; here that decode is the reference
        // the stream is compared with.
        const std::vector<int16_t>& whole = clip->samples();
        const size_t frames = clip->frameCount();
        const size_t piece = 3001;

        std::vector<int16_t> got;
        // Read() counts frames, but the buffer holds samples, so its size is multiplied by the
        // channels.
        std::vector<int16_t> buffer(piece * channels);
        // Goes one piece beyond two full rounds, so the seam is crossed twice, each time at a
        // different place inside a piece.
        while (got.size() < 2 * frames * channels + piece * channels) {
            ASSERT_EQ(stream->Read(buffer.data(), piece, true), piece) << "a loop never runs short";
            got.insert(got.end(), buffer.begin(), buffer.end());
        }
        size_t wrong = 0, firstWrong = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            // The index wraps at the clip's length, so the first sample after the seam is held
            // against the first of the clip. The counter rises only on a mismatch, and its old
            // value of 0 marks the first one, whose place is kept in frames for the message.
            if (got[i] != whole[i % whole.size()] && wrong++ == 0) {
                firstWrong = i / channels;
            }
        }
        EXPECT_EQ(wrong, 0u) << channels << " channels: expected the decode again after each seam, got "
                             << wrong << " samples differing from frame " << firstWrong << " (seam at " << frames
                             << ")";

        // Not looping, the stream ends at the clip's last frame, then gives nothing.
        stream->Rewind();
        EXPECT_EQ(stream->position(), 0u);
        size_t total = 0;
        // The last piece is shorter than the buffer and the read after it returns 0, which ends
        // the loop. The sum must be the exact frame count.
        for (size_t n; (n = stream->Read(buffer.data(), piece, false)) > 0;) {
            total += n;
        }
        EXPECT_EQ(total, frames);
        stream->Rewind();
        // The stream had just run dry, so a full piece here shows that Rewind() makes it readable
        // again.
        ASSERT_EQ(stream->Read(buffer.data(), piece, false), piece);
        // Exact equality is right here: both sides are decodes of the same data, so no coding
        // noise lies between them.
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), whole.begin())) << "rewound to the first frame";
        EXPECT_EQ(audiotest::ProblemsText(), "");
    }
}

// Puts the null output device on top of the stream fixture, so a test has Clip() as well as an
// engine, a source and a backend.
class AudioStreamDeviceTest : public audiotest::OnNullAudioDevice<AudioStreamTest> {};

TEST_F(AudioStreamDeviceTest, AStreamedLoopPlaysPausesStopsAndStartsAgainFromItsFirstFrame) {
    auto clip = Clip("Sea", AudioClip::kStreamAboveSeconds + 1);
    ASSERT_NE(clip, nullptr);
    source->clip = AssetRef<AudioClip>("Sea", clip);
    source->loop = true;
    source->volume = 0.5f;
    source->Play();
    ASSERT_TRUE(source->isPlaying());
    ASSERT_EQ(backend->VoiceIds().size(), 1u);
    VoiceId id = backend->VoiceIds()[0];
    EXPECT_EQ(backend->StreamCount(), 1);
    EXPECT_EQ(backend->BufferCount(), 0) << "no whole-clip buffer for a streamed clip";
    // Remembers how many frames were decoded ahead at the start of the voice, for comparison with
    // the second voice at the end.
    const auto queued = backend->StreamPosition(id);
    ASSERT_TRUE(queued.has_value());
    EXPECT_GT(*queued, 0u);
    // Less than half the clip shows that playing decodes just a part in advance and not the whole
    // clip.
    EXPECT_LT(*queued, clip->frameCount() / 2) << "expected a short way decoded ahead, got " << *queued << " frames";
    auto voice = backend->ReadVoice(id);
    ASSERT_TRUE(voice.has_value());
    EXPECT_TRUE(voice->looping);
    EXPECT_FLOAT_EQ(voice->gain, 0.5f);

    for (int i = 0; i < 20; ++i) {
        engine.Frame(kFrame);
    }
    EXPECT_TRUE(source->isPlaying());
    source->pitch = 2;
    // Pitch and loop are changed on a running stream, and the next frame must carry both to the
    // voice without restarting it.
    source->loop = false;
    engine.Frame(kFrame);
    voice = backend->ReadVoice(id);
    ASSERT_TRUE(voice.has_value());
    EXPECT_FLOAT_EQ(voice->pitch, 2.0f);
    EXPECT_FALSE(voice->looping);

    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    engine.Frame(kFrame);
    EXPECT_FALSE(source->isPlaying()) << "a paused stream stays paused while it is fed";
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());

    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    // The stream is closed together with its voice, inside Stop() and without waiting for a frame.
    EXPECT_EQ(backend->StreamCount(), 0);
    source->Play();
    ASSERT_EQ(backend->VoiceIds().size(), 1u);
    // The old id belonged to the stopped voice, so the new one has to be looked up.
    id = backend->VoiceIds()[0];
    // A fresh voice fills the same amount ahead as the first did. Had it gone on from where the
    // old one stopped, its position would be further along.
    EXPECT_EQ(backend->StreamPosition(id), queued) << "a new voice starts from the clip's first frame";
    // Nothing in this test asks for samples(), so a decoded clip could only be the work of the
    // playback.
    EXPECT_FALSE(clip->decoded()) << "playing never decoded the clip whole";
    source->Stop();
    EXPECT_EQ(audiotest::ProblemsText(), "");
}

} // namespace
