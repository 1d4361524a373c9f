// The cap on simultaneous voices of one clip, heard through the recording backend: a clip
// started every frame keeps at most four voices, the oldest is the one cut, and other clips
// are not touched.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AudioTestSupport.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/engine/Engine.h"

namespace {

using namespace platform;
using nlohmann::json;

class VoiceCapTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.AddService(&audio);
        RegisterAudioComponents();
        audiotest::AddClip("blip", 0.5);
        audiotest::AddClip("chime", 0.25, 2);
        TakeLoggedProblems();
        json speaker = {{"name", "Speaker"},
                        {"components",
                         {{{"type", "AudioListener"}},
                          {{"type", "AudioSource"}, {"playOnAwake", false}},
                          {{"type", "AudioSource"}, {"playOnAwake", false}}}}};
        ASSERT_TRUE(engine.LoadSceneJson({{"objects", {speaker}}}, "Cap")) << engine.LastLoadError();
        auto sources = engine.world().FindPath("Speaker")->GetComponents<AudioSource>();
        ASSERT_EQ(sources.size(), 2u);
        first = sources[0];
        second = sources[1];
    }

    Engine engine;
    std::unique_ptr<RecordingBackend> owned = std::make_unique<RecordingBackend>();
    RecordingBackend& recording = *owned;
    AudioService audio{std::move(owned)};
    AudioSource* first = nullptr;
    AudioSource* second = nullptr;
};

TEST_F(VoiceCapTest, AClipStartedEveryFrameKeepsFourVoicesAndCutsTheOldest) {
    std::vector<VoiceId> started;
    for (int frame = 0; frame < 10; ++frame) {
        // Two sources share the cap: it is the clip that piles up, whoever plays it.
        (frame % 2 ? second : first)->PlayOneShot(AssetRef<AudioClip>("blip"));
        engine.Frame(1.0 / 60);
        // The cut comes just before the new voice starts: plays first, then who was cut.
        const std::vector<AudioEvent> events = recording.TakeEvents();
        for (const AudioEvent& e : events) {
            if (e.kind == AudioEvent::Kind::Play) {
                started.push_back(e.voice);
            }
        }
        for (const AudioEvent& e : events) {
            if (e.kind == AudioEvent::Kind::Play) {
                continue;
            }
            ASSERT_EQ(e.kind, AudioEvent::Kind::Stop)
                << "expected only plays and cuts, got " << AudioEventKindName(e.kind);
            ASSERT_GE(started.size(), 5u) << "a voice was cut before the cap was reached";
            EXPECT_EQ(e.voice, started[started.size() - 5]) << "expected the oldest voice still sounding to be cut";
        }
        EXPECT_LE(recording.VoiceCount(), static_cast<size_t>(AudioService::kMaxVoicesPerClip))
            << "after frame " << frame;
    }
    EXPECT_EQ(started.size(), 10u);
    EXPECT_EQ(recording.VoiceCount(), 4u);
}

TEST_F(VoiceCapTest, OtherClipsAndPlayedOutVoicesDoNotCount) {
    first->clip = AssetRef<AudioClip>("chime");
    first->loop = true;
    first->Play();
    for (int i = 0; i < 4; ++i) {
        second->PlayOneShot(AssetRef<AudioClip>("blip"));
    }
    engine.Frame(1.0 / 60);
    EXPECT_EQ(recording.VoiceCount(), 5u) << "four blips and the looping chime";

    for (int i = 0; i < 40; ++i) { // the blips play out; the chime loops on
        engine.Frame(1.0 / 60);
    }
    recording.TakeEvents();
    for (int i = 0; i < 4; ++i) {
        second->PlayOneShot(AssetRef<AudioClip>("blip"));
    }
    engine.Frame(1.0 / 60);
    for (const AudioEvent& e : recording.TakeEvents()) {
        EXPECT_NE(e.kind, AudioEvent::Kind::Stop) << "expected no cut, got a stop of " << e.label.clip;
    }
    EXPECT_EQ(recording.VoiceCount(), 5u);
}

} // namespace
