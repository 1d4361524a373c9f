// The OpenAL backend: silent but well-behaved without an output device, and, on OpenAL
// Soft's "null" output (a device that mixes into nothing), real AL sources and buffers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "NullAudioDevice.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/engine/Engine.h"

namespace {

using namespace platform;

// At this step the 30 frames run below make 0.5 s, the length of "blip".
constexpr double kFrame = 1.0 / 60;

TEST(AudioOpenAlTest, MissingDeviceRunsSilentWithOneLineAndKeepsLifetimes) {
    RegisterAudioComponents();
    audiotest::AddClip("blip", 0.5);
    TakeLoggedProblems();

    Engine engine;
    // Asks for a device name that does not exist, so that opening fails and the backend falls back
    // to silence.
    auto owned = audiotest::OpenPreferringNullOutput("tideway-no-such-device");
    // Taken before the service becomes the owner; the backend object itself does not move, so the
    // reference remains usable.
    OpenAlBackend& backend = *owned;
    AudioService audio(std::move(owned));
    engine.AddService(&audio);
    EXPECT_TRUE(backend.silent());
    auto problems = TakeLoggedProblems();
    ASSERT_EQ(problems.size(), 1u) << audiotest::ProblemsText();
    // rfind with position 0 can match only at the very start, so this tests that the line begins
    // with the text.
    EXPECT_EQ(problems[0].text.rfind("no audio device: running silent", 0), 0u) << problems[0].text;

    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    // With a listener present, no warning about a missing one can get into the log that the last
    // check expects to be empty.
    GameObject::Create("Camera")->AddComponent<AudioListener>();
    source->clip = AssetRef<AudioClip>("blip");
    source->Play();
    source->PlayOneShot(source->clip);
    EXPECT_TRUE(source->isPlaying());
    for (int i = 0; i < 30; ++i) {
        engine.Frame(kFrame);
    }
    EXPECT_FALSE(source->isPlaying()) << "the silent voice still ends after the clip's length";
    // The one-shot has run out as well, so neither voice is left behind in the service.
    EXPECT_EQ(audio.VoiceCount(), 0u);
    source->Play();
    source->Stop();
    // A silent backend uploads nothing, however often clips are played.
    EXPECT_EQ(backend.BufferCount(), 0);
    EXPECT_EQ(audiotest::ProblemsText(), "");
}

class AudioOpenAlDeviceTest : public audiotest::OnNullAudioDevice<::testing::Test> {};

// Ten seconds long, so that the real-time mixer cannot finish a voice during the test.
TEST_F(AudioOpenAlDeviceTest, VolumePitchAndLoopReachTheAlSource) {
    // Clip, volume, pitch and loop are set before Play(), so the first reading shows the values
    // the voice started with, without a frame being run.
    source->clip =
        AssetRef<AudioClip>("long", AudioClip::FromSamples("long", 8000, 1, std::vector<int16_t>(80000)));
    source->volume = 0.5f;
    source->pitch = 1.5f;
    source->loop = true;
    AudioListener::SetVolume(0.5f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());

    ASSERT_EQ(backend->VoiceIds().size(), 1u);
    const VoiceId id = backend->VoiceIds()[0];
    // A reading is a copy of the state at that moment, so the lambda asks the backend again each
    // time it is called.
    auto read = [&] { return backend->ReadVoice(id); };
    auto voice = read();
    ASSERT_TRUE(voice.has_value());
    EXPECT_FLOAT_EQ(voice->gain, 0.25f) << "source volume times listener volume";
    EXPECT_FLOAT_EQ(voice->pitch, 1.5f);
    EXPECT_TRUE(voice->looping);

    source->mute = true;
    // The mute field is passed on by the next frame; before it the AL source would still have its
    // old gain.
    engine.Frame(kFrame);
    EXPECT_FLOAT_EQ(read()->gain, 0.0f);

    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    // After Stop() the id no longer names a voice, and reading it gives an empty optional instead
    // of stale values.
    EXPECT_FALSE(read().has_value());
    EXPECT_EQ(audiotest::ProblemsText(), "");
}

TEST_F(AudioOpenAlDeviceTest, OneBufferPerClipMadeOnFirstUseAndDeletedWhenTheClipGoes) {
    // 160000 samples in two channels are 80000 frames, which at 8000 Hz last ten seconds, long
    // enough to be still playing at the end of the test.
    auto clip = AudioClip::FromSamples("temporary", 8000, 2, std::vector<int16_t>(160000));
    engine.Frame(kFrame);
    EXPECT_EQ(backend->BufferCount(), 0) << "nothing is uploaded before a clip plays";
    source->PlayOneShot(clip);
    source->PlayOneShot(clip);
    // Both voices share the clip's one buffer, while each has an AL source of its own.
    EXPECT_EQ(backend->BufferCount(), 1);
    EXPECT_EQ(backend->SourceCount(), 2);

    // Gives up the test's own hold on the clip. The two voices are now what keeps it alive, so its
    // buffer must survive the frame that follows.
    clip.reset();
    engine.Frame(kFrame);
    EXPECT_EQ(backend->BufferCount(), 1) << "playing voices keep their clip";
    source->Stop();
    engine.Frame(kFrame);
    EXPECT_EQ(backend->BufferCount(), 0);

    source->PlayOneShot(AudioClip::FromSamples("again", 8000, 1, std::vector<int16_t>(80000)));
    // The two sources freed by Stop() are still there and one of them is taken again; making a new
    // one would give 3.
    EXPECT_EQ(backend->SourceCount(), 2) << "stopped sources are reused";
}

} // namespace
