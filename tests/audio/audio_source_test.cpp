// Sources and the listener in running scenes, heard through the recording backend: what
// plays, for how long, at what volume, and what stops it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Objects.h"

namespace {

using audiotest::Summary;
using namespace platform;
using nlohmann::json;

constexpr double kFrame = 1.0 / 60;

// Takes the fields by value, so stamping the type on them leaves the caller's JSON as it was.
json Source(json fields) {
    fields["type"] = "AudioSource";
    return fields;
}

// A scene with a listener (unless told otherwise) and one object "Deck/Speaker" with the
// given source components.
json SceneWith(std::vector<json> sources, bool listener = true) {
    // The camera object is there with or without a listener, which keeps the shape of the scene
    // the same in both cases.
    json camera = {{"name", "Camera"}, {"components", json::array()}};
    if (listener) {
        camera["components"].push_back({{"type", "AudioListener"}});
    }
    json speaker = {{"name", "Speaker"}, {"components", sources}};
    // The camera comes first, so a test can reach its listener as components[0] of objects[0].
    // "Deck" has no components of its own: it gives the speaker a parent in its path, and one that
    // can be deactivated.
    return {{"objects", {camera, {{"name", "Deck"}, {"children", {speaker}}}}}};
}

// Runs one engine with an audio service whose backend records events instead of making sound. A
// test loads a scene, steps frames and compares the events taken since the last look.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The service has to be in the engine before a scene loads, because a source may start
        // playing during the load and that first event must reach the recorder.
        engine.AddService(&audio);
        RegisterAudioComponents();
        // At 60 frames a second "blip" lasts 30 frames and "hum" 60; the expected frame counts
        // below rest on these lengths.
        audiotest::AddClip("blip", 0.5);
        audiotest::AddClip("hum", 1.0);
        audiotest::AddClip("chime", 0.25, 2);
        // Drops whatever was logged during setup, so that a test's look at the problems sees only
        // its own.
        TakeLoggedProblems();
    }

    // Returns the first AudioSource of the speaker. The reference is good only while that source
    // lives, so a test that destroys the source must not touch it afterwards. The check is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value.
    AudioSource& Load(std::vector<json> sources, bool listener = true) {
        EXPECT_TRUE(engine.LoadSceneJson(SceneWith(std::move(sources), listener), "Harbour"))
            << engine.LastLoadError();
        return *engine.world().FindPath("Deck/Speaker")->GetComponent<AudioSource>();
    }
    // Zero is a valid count and runs no frame; the table of removals uses it for effects that must
    // show at once.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(kFrame);
        }
    }
    // Taking the events also empties the record. A call whose result is ignored therefore discards
    // the events so far, and the next Summary covers only what came after.
    std::vector<AudioEvent> Events() { return recording.TakeEvents(); }

    Engine engine;
    // The order of these three members matters, since members are initialised as declared: the
    // backend is made, the reference to it is taken, and only then does the service take over
    // ownership. The move hands on the pointer, not the object, so the reference stays good. Tests
    // use "recording", not "owned".
    std::unique_ptr<RecordingBackend> owned = std::make_unique<RecordingBackend>();
    RecordingBackend& recording = *owned;
    AudioService audio{std::move(owned)};
};

TEST_F(AudioSourceTest, PlayOnAwakeRecordsWhoPlaysWhatAndHow) {
    // Neither playOnAwake nor loop is given, so this also checks their defaults: the source starts
    // by itself and does not loop.
    AudioSource& source = Load({Source({{"clip", "blip"}, {"volume", 0.5}, {"pitch", 2.0}})});
    auto events = Events();
    // An ASSERT, because the next line indexes the first event and must not run on an empty list.
    ASSERT_EQ(Summary(events), "play blip");
    const AudioEvent& e = events[0];
    EXPECT_EQ(e.label.object, "Deck/Speaker");
    EXPECT_EQ(e.label.component, "AudioSource");
    EXPECT_EQ(e.label.sourceIndex, 0);
    EXPECT_FALSE(e.label.oneShot);
    // The volume of an event is the one heard: 0.5 from the source times 1.0 from the listener.
    EXPECT_FLOAT_EQ(e.volume(), 0.5f);
    EXPECT_FLOAT_EQ(e.params.pitch, 2.0f);
    EXPECT_FALSE(e.params.loop);
    EXPECT_FALSE(e.params.mute);
    EXPECT_FLOAT_EQ(e.params.listenerVolume, 1.0f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(audiotest::ProblemsText(), "");
}

TEST_F(AudioSourceTest, EventJsonCarriesEveryFieldTheDriverReturns) {
    // Lets the clock move before the scene loads, so that the expected time is 3/60 = 0.05 s and a
    // time left at zero would be noticed.
    Frames(3);
    // With playOnAwake off, the first event can only come from the explicit Play() below.
    AudioSource& source = Load({Source({{"clip", "hum"}, {"playOnAwake", false}, {"loop", true}})});
    source.Play();
    const json j = Events().at(0).ToJson();
    EXPECT_EQ(j["kind"], "play");
    EXPECT_EQ(j["object"], "Deck/Speaker");
    EXPECT_EQ(j["component"], "AudioSource");
    EXPECT_EQ(j["clip"], "hum");
    EXPECT_EQ(j["oneShot"], false);
    EXPECT_EQ(j["loop"], true);
    EXPECT_EQ(j["mute"], false);
    EXPECT_DOUBLE_EQ(j["time"].get<double>(), 3 * kFrame);
    // These fields are checked for presence only, and each missing one is reported by name.
    for (const char* key :
         {"gameTime", "voice", "sourceIndex", "volume", "sourceVolume", "listenerVolume", "pitch"}) {
        EXPECT_TRUE(j.contains(key)) << "missing " << key << " in " << j.dump();
    }
}

// A voice that does not loop plays for length / pitch seconds of the engine's real clock:
// a frozen game (time scale 0) does not freeze sound.
TEST_F(AudioSourceTest, VoiceEndsAfterItsLengthOverPitch) {
    struct Case {
        const char* name;
        float pitch;
        float timeScale;
        int frames; // frames of 1/60 s until it has played out
    };
    // The frames are 60 * 0.5 s / pitch: 15 at pitch 2, 60 at pitch 0.5. Pitch 9 is held to 3,
    // which gives 10 frames; unclamped, the voice would be over within 4.
    const Case cases[] = {
        {"AtPitchOne", 1, 1, 30},          {"Faster", 2, 1, 15},
        {"Slower", 0.5f, 1, 60},           {"GameFrozen", 1, 0, 30},
        {"PitchClampedToThree", 9, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The time scale is global and outlives the test, so it is set in each round and put back
        // to 1 after the loop.
        Time::SetTimeScale(c.timeScale);
        AudioSource& source = Load({Source({{"clip", "blip"}, {"pitch", c.pitch}})});
        // Throws away the events of the load, leaving only the end of the voice to be compared.
        Events();
        // Stopping one frame short and then stepping once pins the end to an exact frame: a voice
        // that is a frame early fails the first check, one that is late fails the second.
        Frames(c.frames - 1);
        EXPECT_TRUE(source.isPlaying()) << "expected playing after " << c.frames - 1 << " frames";
        Frames(1);
        EXPECT_FALSE(source.isPlaying()) << "expected the end after " << c.frames << " frames";
        // A voice that plays out is recorded as "end"; "stop" is kept for one that is cut off.
        EXPECT_EQ(Summary(Events()), "end blip");
    }
    Time::SetTimeScale(1);
}

TEST_F(AudioSourceTest, LoopingVoicePlaysUntilStopped) {
    AudioSource& source = Load({Source({{"clip", "hum"}, {"loop", true}})});
    Frames(300); // five times the clip's length
    EXPECT_TRUE(source.isPlaying());
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    // Nothing is recorded when the loop wraps round: five rounds still give one "play" and no
    // "end".
    EXPECT_EQ(Summary(Events()), "play hum | stop hum");
    // Stop() takes the voice out of the backend at once, with no frame in between.
    EXPECT_EQ(recording.VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayRestartsTheOwnVoiceAndAClipChangeTakesEffectThere) {
    AudioSource& source = Load({Source({{"clip", "hum"}, {"loop", true}})});
    Frames(2);
    source.Play();
    // Assigning the field leaves the running voice alone. No frame or Play() comes between this
    // and the count below, so the voice still there is the old "hum".
    source.clip = AssetRef<AudioClip>("blip");
    EXPECT_EQ(recording.VoiceCount(), 1u) << "the new clip waits for the next Play";
    source.Play();
    // Each Play() on a sounding source stops the old voice before it starts the new one, so the
    // source never has two voices of its own. The first pair is the restart with the same clip,
    // the second the switch to "blip".
    EXPECT_EQ(Summary(Events()), "play hum | stop hum | play hum | stop hum | play blip");
    EXPECT_EQ(recording.VoiceCount(), 1u);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndLeaveTheOwnVoiceAlone) {
    AudioSource& source = Load({Source({{"clip", "hum"}, {"loop", true}, {"volume", 0.8}})});
    Frames(1);
    source.PlayOneShot(AssetRef<AudioClip>("blip"), 0.5f);
    // Starts the second one-shot while the first still has 24 of its 30 frames to go, so that the
    // two really overlap.
    Frames(6);
    source.PlayOneShot(AssetRef<AudioClip>("blip"));
    auto events = Events();
    ASSERT_EQ(Summary(events), "play hum | play blip once | play blip once");
    // The scale given to PlayOneShot multiplies the source's volume: 0.8 * 0.5 = 0.4. The second
    // call gives no scale and keeps the full 0.8.
    EXPECT_FLOAT_EQ(events[1].volume(), 0.4f);
    EXPECT_FALSE(events[1].params.loop) << "one-shots never loop, even on a looping source";
    EXPECT_FLOAT_EQ(events[2].volume(), 0.8f);
    // The looping voice and the two one-shots.
    EXPECT_EQ(recording.VoiceCount(), 3u);
    EXPECT_TRUE(source.isPlaying());

    // Thirty frames are the full length of the second one-shot; the first began six frames earlier
    // and ends within them too.
    Frames(30); // both one-shots have played out
    EXPECT_EQ(Summary(Events()), "end blip once | end blip once");
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(recording.VoiceCount(), 1u);
}

TEST_F(AudioSourceTest, OneShotAloneDoesNotCountAsPlaying) {
    AudioSource& source = Load({Source({{"clip", "hum"}, {"playOnAwake", false}})});
    source.PlayOneShot(AssetRef<AudioClip>("chime"));
    EXPECT_EQ(Summary(Events()), "play chime once");
    // isPlaying() speaks of the source's own voice only. The one-shot is still sounding here, as
    // no frame has run since it began.
    EXPECT_FALSE(source.isPlaying());
    source.Stop(); // stops the one-shot too
    EXPECT_EQ(Summary(Events()), "stop chime once");
}

TEST_F(AudioSourceTest, MuteSilencesEveryVoiceOfTheSourceAndCanBeLifted) {
    AudioSource& source = Load({Source({{"clip", "hum"}, {"loop", true}, {"mute", true}})});
    source.PlayOneShot(AssetRef<AudioClip>("blip"));
    auto events = Events();
    ASSERT_EQ(Summary(events), "play hum | play blip once");
    // Both the voice that started with the scene and the later one-shot must carry the flag, since
    // mute belongs to the source and not to one voice.
    for (const auto& e : events) {
        EXPECT_TRUE(e.params.mute);
        EXPECT_FLOAT_EQ(e.volume(), 0.0f) << "expected silence for " << e.label.clip;
    }
    // A plain field, so nothing is sent at the moment of assignment; the next frame compares it
    // and passes the change to both voices.
    source.mute = false;
    Frames(1);
    events = Events();
    ASSERT_EQ(Summary(events), "change hum | change blip once");
    // Muting did not overwrite the source's volume, so lifting it brings back the default of 1.
    EXPECT_FLOAT_EQ(events[0].volume(), 1.0f);
}

TEST_F(AudioSourceTest, ListenerVolumeZeroSilencesPlayingAndNewVoices) {
    AudioSource& source = Load({Source({{"clip", "hum"}, {"loop", true}, {"volume", 0.5}})});
    Events();
    // Unlike a source's fields, the listener volume reaches playing voices inside the call: the
    // "change hum" below is recorded before the one-shot starts, and no frame is run.
    AudioListener::SetVolume(0);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
    source.PlayOneShot(AssetRef<AudioClip>("blip"));
    auto events = Events();
    ASSERT_EQ(Summary(events), "change hum | play blip once");
    for (const auto& e : events) {
        EXPECT_FLOAT_EQ(e.volume(), 0.0f) << "expected silence for " << e.label.clip;
        EXPECT_FLOAT_EQ(e.params.listenerVolume, 0.0f);
        // The two factors travel separately. Silence comes from 0.5 * 0, so raising the listener
        // again needs nothing from the source.
        EXPECT_FLOAT_EQ(e.params.sourceVolume, 0.5f) << "the source's own volume is kept";
    }
    AudioListener::SetVolume(0.5f);
    events = Events();
    ASSERT_EQ(Summary(events), "change hum | change blip once");
    // Source volume 0.5 times listener volume 0.5.
    EXPECT_FLOAT_EQ(events[0].volume(), 0.25f);

    // Values outside 0 to 1 are clamped and not refused: 7 becomes 1 and -1 becomes 0.
    AudioListener::SetVolume(7);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::SetVolume(-1);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
}

// Whatever takes the source out of the scene stops all of its voices, one-shots included.
TEST_F(AudioSourceTest, VoicesStopWhenTheSourceLeavesTheScene) {
    struct Case {
        const char* name;
        void (*act)(AudioSource&);
        int frames; // until it takes effect: removals wait for the end of the frame
    };
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // in the table. The last case destroys only the component and leaves its object in the scene.
    const Case cases[] = {
        {"SourceDisabled", [](AudioSource& s) { s.SetEnabled(false); }, 0},
        {"ObjectDeactivated", [](AudioSource& s) { s.gameObject().SetActive(false); }, 0},
        {"ParentDeactivated", [](AudioSource& s) { s.transform().parent()->gameObject().SetActive(false); },
         0},
        {"ObjectDestroyedNow", [](AudioSource& s) { DestroyImmediate(&s.gameObject()); }, 0},
        {"ObjectDestroyed", [](AudioSource& s) { Destroy(&s.gameObject()); }, 1},
        {"SourceDestroyed", [](AudioSource& s) { Destroy(&s); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs a fresh scene, because the one before it has disabled or destroyed its
        // source.
        AudioSource& source = Load({Source({{"clip", "hum"}, {"loop", true}})});
        source.PlayOneShot(AssetRef<AudioClip>("blip"));
        Frames(1);
        Events();
        // From here on the source may be gone, so the checks below ask only the backend and the
        // service.
        c.act(source);
        Frames(c.frames);
        EXPECT_EQ(Summary(Events()), "stop hum | stop blip once");
        // The backend and the service each keep count of voices, and both must reach zero: a voice
        // dropped by one but held by the other would show here.
        EXPECT_EQ(recording.VoiceCount(), 0u);
        EXPECT_EQ(audio.VoiceCount(), 0u);
    }
}

TEST_F(AudioSourceTest, InactiveSourceDoesNotPlayAndSaysSoOnce) {
    AudioSource& source = Load({Source({{"clip", "hum"}, {"loop", true}})});
    // Disabling stops the voice that the load started. Its events and any problems are cleared
    // next, so the checks see only the three refused calls.
    source.SetEnabled(false);
    Events();
    TakeLoggedProblems();
    source.Play();
    source.Play();
    source.PlayOneShot(AssetRef<AudioClip>("blip"));
    EXPECT_EQ(Summary(Events()), "");
    EXPECT_FALSE(source.isPlaying());
    const std::string problems = audiotest::ProblemsText();
    EXPECT_NE(problems.find("AudioSource on Deck/Speaker: Play() while the source is disabled"),
              std::string::npos)
        << problems;
    // Each problem ends in a newline, so counting newlines counts problems: two Play() calls and a
    // PlayOneShot() give one line between them.
    EXPECT_EQ(std::count(problems.begin(), problems.end(), '\n'), 1) << problems;

    source.SetEnabled(true); // playOnAwake plays again on enable
    EXPECT_EQ(Summary(Events()), "play hum");
}

TEST_F(AudioSourceTest, PausedVoiceHoldsItsPlaceUntilUnpaused) {
    AudioSource& source = Load({Source({{"clip", "blip"}})});
    // Uses up 10 of the 30 frames of "blip", which leaves 20 for after the pause.
    Frames(10);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    // Far longer than the clip itself: if paused time counted, the voice would be over long before
    // it is resumed.
    Frames(100);
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    Frames(19);
    EXPECT_TRUE(source.isPlaying()) << "expected 20 of 30 frames left after the pause";
    Frames(1);
    EXPECT_FALSE(source.isPlaying());
    // The same voice is paused and resumed; a stop and a second play would mean that its place was
    // lost.
    EXPECT_EQ(Summary(Events()), "play blip | pause blip | resume blip | end blip");
}

TEST_F(AudioSourceTest, RunTimeChangesReachThePlayingVoice) {
    AudioSource& source = Load({Source({{"clip", "hum"}, {"loop", true}})});
    Events();
    // Two fields change before one frame, and a single "change" event carries both.
    source.volume = 0.25f;
    source.pitch = 0.01f;
    Frames(1);
    auto events = Events();
    ASSERT_EQ(Summary(events), "change hum");
    EXPECT_FLOAT_EQ(events[0].volume(), 0.25f);
    EXPECT_FLOAT_EQ(events[0].params.pitch, 0.1f) << "pitch is clamped to 0.1 … 3";
    Frames(5);
    EXPECT_EQ(Summary(Events()), "") << "an unchanged voice is not sent again";
    source.loop = false;
    Frames(1);
    // Turning the loop off is passed on like any other change. At pitch 0.1 the clip takes 10 s,
    // so no "end" can slip in during these few frames.
    EXPECT_EQ(Summary(Events()), "change hum");
}

TEST_F(AudioSourceTest, SecondSourceOnAnObjectIsTellableApart) {
    Load({Source({{"clip", "hum"}}), Source({{"clip", "blip"}})});
    auto events = Events();
    ASSERT_EQ(Summary(events), "play hum | play blip");
    // Both events carry the same object path and component name. The index, which follows the
    // order of the sources on the object, tells them apart.
    EXPECT_EQ(events[0].label.sourceIndex, 0);
    EXPECT_EQ(events[1].label.sourceIndex, 1);
}

TEST_F(AudioSourceTest, MissingListenerWarnsOncePerSceneAndStillPlays) {
    Load({Source({{"clip", "hum"}}), Source({{"clip", "blip"}})}, false);
    EXPECT_EQ(Summary(Events()), "play hum | play blip");
    std::string problems = audiotest::ProblemsText();
    // The whole text is compared, so two sources starting in one scene must produce exactly one
    // warning.
    EXPECT_EQ(problems, "no enabled AudioListener in scene \"Harbour\"; sounds play anyway\n");

    // A new scene without a listener warns anew and names itself; the warning in "Harbour" does
    // not use it up.
    ASSERT_TRUE(engine.LoadSceneJson(SceneWith({Source({{"clip", "hum"}})}, false), "Lighthouse"));
    problems = audiotest::ProblemsText();
    EXPECT_NE(problems.find("scene \"Lighthouse\""), std::string::npos) << problems;

    json disabled = SceneWith({Source({{"clip", "hum"}})});
    // Goes through the fixed layout of SceneWith: the first object is the camera and its first
    // component the listener.
    disabled["objects"][0]["components"][0]["enabled"] = false;
    ASSERT_TRUE(engine.LoadSceneJson(disabled, "Quay")) << engine.LastLoadError();
    problems = audiotest::ProblemsText();
    EXPECT_NE(problems.find("scene \"Quay\""), std::string::npos)
        << "a disabled listener hears nothing: " << problems;
}

// Without an audio service the components must still work: the source tracks playing, paused and
// stopped by itself, and nothing is logged.
TEST(AudioNoServiceTest, SourcesKeepTheirStateSilently) {
    RegisterAudioComponents();
    audiotest::AddClip("blip", 0.5);
    Engine engine;
    TakeLoggedProblems();
    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    // A source made in code starts with no clip, and playing it is neither an error nor a reason
    // to log.
    source->Play();
    EXPECT_FALSE(source->isPlaying()) << "no clip, nothing to play";
    source->clip = AssetRef<AudioClip>("blip");
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    source->PlayOneShot(source->clip);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    source->UnPause();
    engine.Frame(kFrame);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    // With no service there is nowhere to keep the setting: the call has no effect and the volume
    // still reads 1.
    AudioListener::SetVolume(0);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_EQ(audiotest::ProblemsText(), "");
}

// Each engine hears only its own service; none outlives its owner.
TEST(AudioServiceTest, CurrentFollowsTheCurrentEngine) {
    Engine first;
    auto service = std::make_unique<AudioService>(std::make_unique<RecordingBackend>());
    first.AddService(service.get());
    EXPECT_EQ(AudioService::Current(), service.get());
    {
        // Creating an engine makes it the current one, so the lookup changes here without a
        // MakeCurrent() call.
        Engine second;
        EXPECT_EQ(AudioService::Current(), nullptr) << "the second engine has no audio";
        first.MakeCurrent();
        EXPECT_EQ(AudioService::Current(), service.get());
        second.MakeCurrent();
        EXPECT_EQ(AudioService::Current(), nullptr);
    }
    // Makes the first engine current again, so that the null result at the end comes from removing
    // the service and not from the wrong engine being asked.
    first.MakeCurrent();
    // The engine was given a plain pointer, so the service is taken out before it is freed; the
    // other way round, the engine would be left holding a dangling pointer.
    first.RemoveService(service.get());
    service.reset();
    EXPECT_EQ(AudioService::Current(), nullptr);
}

} // namespace
