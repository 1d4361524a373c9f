// The sound manager against the recording audio backend: which ids unmute, which can be
// muted, the two background loops, and the "Music" setting as the listener volume.
#include "app/App.h"
#include "core/SoundManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

using game::SoundManager;
using Sounds = game::SoundManager::Sounds;
using nlohmann::json;

// Short stand-ins for the real clips, so the test does not synthesise the game's music.
void RegisterStandInClips() {
    // The registry is shared by the whole process while this runs before every test, so names
    // already present are skipped.
    auto& clips = platform::AssetRegistry<platform::AudioClip>::Global();
    for (const char* name : {"MenuMusic", "ButtonClick", "Buy", "NotEnoughCoins", "PopUp", "Dash", "Horn",
                             "LevelComplete", "LevelFail", "Transition", "WheelRotate", "Clap", "Chung",
                             "LevelMusic", "BoyScream", "GirlScream", "BoxFall", "Notification", "Bugle",
                             "Firework", "GearShift", "Collectible", "Beep", "Sea"}) {
        if (!clips.Has(name)) {
            clips.Add(name, platform::AudioClip::FromSamples(name, 8000, 1, std::vector<int16_t>(8000, 100)));
        }
    }
    // Gives CaptainOpening1 to CaptainOpening10 and CaptainArrival1 to CaptainArrival10, each with
    // 16000 samples at a rate of 8000, or two seconds, where the clips above last one.
    for (int level = 1; level <= 10; ++level) {
        for (std::string prefix : {"CaptainOpening", "CaptainArrival"}) {
            std::string name = prefix + std::to_string(level);
            if (!clips.Has(name)) {
                clips.Add(name, platform::AudioClip::FromSamples(name, 8000, 1, std::vector<int16_t>(16000, 100)));
            }
        }
    }
}

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterGameBehaviours();
        platform::RegisterAudioComponents();
        RegisterStandInClips();
        auto backend = std::make_unique<platform::RecordingBackend>();
        // The raw pointer is taken before ownership moves into the service, and it stays usable
        // only as long as that service lives.
        recording = backend.get();
        audio = std::make_unique<platform::AudioService>(std::move(backend));
        engine.AddService(audio.get());
        ASSERT_TRUE(engine.OpenContent(TIDEWAY_SOURCE_CONTENT));
        // The camera's listener starts disabled so that a later test can see the manager switch it
        // on.
        json scene = {{"objects",
                       {{{"template", "SoundManager"}},
                        {{"name", "Main Camera"}, {"tag", "MainCamera"},
                         {"components", {{{"type", "AudioListener"}, {"enabled", false}}}}}}}};
        ASSERT_TRUE(engine.LoadSceneJson(scene, "Sounds")) << engine.LastLoadError();
        engine.Frame(1.0 / 60);
        manager = SoundManager::instance.get();
        ASSERT_NE(manager, nullptr);
        // Drops whatever starting the scene recorded, so each test counts its plays from zero.
        recording->TakeEvents();
    }
    // Members are destroyed in reverse order, so the service goes before the engine. Taking it out
    // here keeps the engine from holding a pointer to a destroyed service.
    void TearDown() override { engine.RemoveService(audio.get()); }

    // Runs one frame, then empties the recording and keeps only the Play events. Each call
    // therefore reports what was played since the previous one, and calling it just to discard the
    // result clears the record.
    std::vector<platform::AudioEvent> Plays() {
        engine.Frame(1.0 / 60);
        std::vector<platform::AudioEvent> plays;
        for (auto& e : recording->TakeEvents()) {
            if (e.kind == platform::AudioEvent::Kind::Play) {
                plays.push_back(e);
            }
        }
        return plays;
    }

    platform::Engine engine;
    std::unique_ptr<platform::AudioService> audio;
    platform::RecordingBackend* recording = nullptr;
    SoundManager* manager = nullptr;
};

// Every id, as a scene's sound manager serves it: which clip it plays, whether muteSound
// reaches its source, and whether it is heard when played muted (some ids unmute first). The
// mute flag is read off the source itself, so an id that unmutes before playing still shows
// whether muteSound reached it.
TEST_F(SoundManagerTest, EachIdMutesAndPlaysAsItsRowSays) {
    // What is expected of one id. The flag muteable says whether muteSound reaches the id's
    // source, and unmutesOnPlay whether PlayOneShot clears the mute again, which matters only for
    // a muteable id.
    struct Row {
        Sounds sound;
        const char* clip;
        bool muteable;
        bool unmutesOnPlay;
        bool loop;
    };
    // The order must follow the enumeration, because the loop below uses the row index as the id.
    // POPUP and INGAMEPOPUP share a clip but differ in muting, so the clip name alone does not
    // identify a row.
    const Row rows[] = {
        {Sounds::BG, "MenuMusic", true, true, true},
        {Sounds::BUTTON, "ButtonClick", true, true, false},
        {Sounds::BUY, "Buy", true, true, false},
        {Sounds::NEC, "NotEnoughCoins", true, false, false},
        {Sounds::POPUP, "PopUp", true, false, false},
        {Sounds::DASH, "Dash", true, false, false},
        {Sounds::HORN, "Horn", true, false, false},
        {Sounds::LCSOUND, "LevelComplete", true, false, false},
        {Sounds::LFSOUND, "LevelFail", true, false, false},
        {Sounds::TRANSITION, "Transition", true, false, false},
        {Sounds::WHEELROTATE, "WheelRotate", true, false, false},
        {Sounds::CLAP, "Clap", true, true, false},
        {Sounds::CHUNG, "Chung", true, false, false},
        {Sounds::INGAMEBG, "LevelMusic", true, true, true},
        {Sounds::INGAMEPOPUP, "PopUp", false, false, false},
        {Sounds::BOYSCREAM, "BoyScream", false, false, false},
        {Sounds::GIRLSCREAM, "GirlScream", false, false, false},
        {Sounds::BOXFALL, "BoxFall", false, false, false},
        {Sounds::Notification, "Notification", false, false, false},
        {Sounds::BUGAL, "Bugle", false, false, false},
        {Sounds::FIREWORK, "Firework", true, true, false},
        {Sounds::GEARSHIFT, "GearShift", false, false, false},
        {Sounds::COLLECTIBLE, "Collectible", false, false, false},
        {Sounds::SEASOUNDEFFECT, "Sea", true, false, false},
        {Sounds::BEEPSOUND, "Beep", false, false, false},
    };
    ASSERT_EQ(std::size(rows), platform::EnumNames<Sounds>::Get().size()) << "one row per id";

    // These two are added by hand since the loop below collects only what SourceOf returns. They
    // take part in the check that muting one id leaves the other sources alone.
    std::vector<platform::AudioSource*> sources = {manager->captainsVoice.get(),
                                                   manager->OtherSoundSrc.get()};
    for (const Row& row : rows) {
        sources.push_back(manager->SourceOf(row.sound)->get());
    }
    // Stops and unmutes every collected source, then drops the recorded events. Without the stop,
    // a menu loop still playing from an earlier step would swallow the next request and record no
    // play.
    auto reset = [&] {
        for (platform::AudioSource* s : sources) {
            s->Stop();
            s->mute = false;
        }
        Plays();
    };

    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        ASSERT_EQ(static_cast<size_t>(row.sound), i) << "rows in id order";
        const std::string id = "id " + std::to_string(i) + " (" + platform::EnumNames<Sounds>::Get()[i] + ")";
        platform::AudioSource* own = manager->SourceOf(row.sound)->get();

        reset();
        manager->PlayOneShot(row.sound);
        auto plays = Plays();
        ASSERT_EQ(plays.size(), 1u) << id << ": played unmuted";
        EXPECT_EQ(plays[0].label.clip, row.clip) << id;
        EXPECT_EQ(plays[0].label.oneShot, !row.loop)
            << id << ": expected " << (row.loop ? "a loop" : "a one shot");
        EXPECT_FALSE(plays[0].params.mute) << id << ": expected heard when not muted";

        // The sound from the first half may still be running, so the second half needs its own
        // clean start.
        reset();
        manager->muteSound(row.sound);
        // Read before the next play, because an id that unmutes itself would clear the flag and
        // hide that muteSound had worked.
        EXPECT_EQ(own->mute, row.muteable)
            << id << ": expected muteSound to " << (row.muteable ? "mute" : "leave alone") << " its source";
        // Compared by pointer, so a source that serves several ids is not mistaken for a foreign
        // one.
        for (platform::AudioSource* other : sources) {
            if (other != own) {
                EXPECT_FALSE(other->mute) << id << ": muteSound reached " << other->gameObject().name();
            }
        }

        manager->PlayOneShot(row.sound);
        plays = Plays();
        ASSERT_EQ(plays.size(), 1u) << id << ": played after muteSound";
        // Three outcomes: BEEPSOUND cannot be muted and is heard, BUY is muted but unmutes itself
        // and is heard, NEC is muted and stays silent. The silent one still records a play, with
        // its mute flag set.
        const bool heard = !row.muteable || row.unmutesOnPlay;
        EXPECT_EQ(!plays[0].params.mute, heard)
            << id << ": after muteSound expected " << (heard ? "heard" : "muted") << ", got the opposite";
    }
}

TEST_F(SoundManagerTest, IdsOutsideTheEnumerationDoNothing) {
    // The 25 ids run from 0 to 24, so -1 and 25 are the nearest values outside on either side.
    for (int id : {-1, 25, 99}) {
        manager->PlayOneShot(static_cast<Sounds>(id));
        manager->muteSound(static_cast<Sounds>(id));
    }
    EXPECT_TRUE(Plays().empty());
    // Calling by name with a plain number reports success even though the id matches no sound.
    EXPECT_TRUE(manager->CallMethod("PlayOneShot", 40));
    EXPECT_TRUE(Plays().empty());
}

TEST_F(SoundManagerTest, TheTwoLoopsReplaceEachOtherAndTheMenuLoopDoesNotRestart) {
    manager->PlayOneShot(Sounds::BG);
    auto plays = Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].label.clip, "MenuMusic");
    EXPECT_FALSE(plays[0].label.oneShot);

    manager->PlayOneShot(Sounds::BG);
    EXPECT_TRUE(Plays().empty()) << "a playing menu loop must not restart";

    // Muted first, so that the unmuted play below can only come from the level loop clearing the
    // flag itself.
    manager->muteSound(Sounds::INGAMEBG);
    manager->PlayOneShot(Sounds::INGAMEBG);
    plays = Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].label.clip, "LevelMusic");
    EXPECT_FALSE(plays[0].params.mute) << "the level loop unmutes itself";
    EXPECT_FALSE(manager->BgSound->isPlaying());

    // Unlike the menu loop, a second request while it plays does record a new play.
    manager->PlayOneShot(Sounds::INGAMEBG);
    EXPECT_EQ(Plays().size(), 1u) << "the level loop starts again from the beginning";

    // The menu loop plays again here because the level loop had stopped it.
    manager->PlayOneShot(Sounds::BG);
    EXPECT_EQ(Plays().size(), 1u);
    EXPECT_FALSE(manager->ingameBgSound->isPlaying());
}

TEST_F(SoundManagerTest, ASoundWhoseSourceTheSceneLoopsKeepsGoing) {
    manager->PlayOneShot(Sounds::SEASOUNDEFFECT);
    auto plays = Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_TRUE(plays[0].label.oneShot) << "as the template has it, the sea is a one-shot";

    manager->SeaSound->loop = true; // a level that wants the sea under the whole level
    // The source's own loop flag, read at the time of the request, decides between a one-shot and
    // a loop, so a scene can change the behaviour without a new id.
    manager->PlayOneShot(Sounds::SEASOUNDEFFECT);
    plays = Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_FALSE(plays[0].label.oneShot);
    EXPECT_TRUE(manager->SeaSound->isPlaying());
    manager->PlayOneShot(Sounds::SEASOUNDEFFECT);
    EXPECT_TRUE(Plays().empty()) << "a playing loop is not started again";
}

TEST_F(SoundManagerTest, MusicSettingSetsTheListenerVolumeForEverySound) {
    struct Case {
        const char* what;
        int music; // -1: absent
        float volume;
    } cases[] = {{"absent", -1, 1}, {"on", 1, 1}, {"off", 0, 0}, {"anything else", 7, 0}};
    for (const auto& c : cases) {
        // Clears the previous case's value, which is what makes the "absent" case truly absent.
        // Value 7 shows that a stored setting other than 1 silences the game instead of counting
        // as on.
        engine.prefs().DeleteAll();
        if (c.music >= 0) {
            engine.prefs().SetInt("Music", c.music);
        }
        manager->CheckMusicStatus();
        EXPECT_EQ(platform::AudioListener::volume(), c.volume) << "Music " << c.what;
    }
    EXPECT_TRUE(engine.world().FindPath("Main Camera")->GetComponent<platform::AudioListener>()->enabled())
        << "the main camera's listener is switched on";

    // The captain's voice is silenced as well while the volume is 0.
    manager->captainsVoice->clip = manager->captainsVoiceClips[0];
    // The last case left the volume at 0. Playing straight on the source, without PlayOneShot,
    // shows that the silence comes from the listener and not from the manager's handling of ids.
    manager->captainsVoice->Play();
    auto plays = Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].label.clip, "CaptainOpening1");
    // The play is still recorded; only its resulting volume drops to zero.
    EXPECT_EQ(plays[0].volume(), 0.0f);

    engine.prefs().SetInt("Music", 1);
    manager->CheckMusicStatus();
    manager->PlayOneShot(Sounds::HORN);
    plays = Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_GT(plays[0].volume(), 0.0f);
}

TEST_F(SoundManagerTest, AMissingSourceIsReportedNotFatal) {
    manager->HornSound = nullptr;
    // Empties the log first, so the single problem counted below belongs to this request.
    platform::TakeLoggedProblems();
    manager->PlayOneShot(Sounds::HORN);
    EXPECT_TRUE(Plays().empty());
    auto problems = platform::TakeLoggedProblems();
    ASSERT_EQ(problems.size(), 1u);
    // The message must carry the id's name, so that the log tells which source is missing.
    EXPECT_NE(problems[0].text.find("HORN"), std::string::npos) << problems[0].text;
}

} // namespace
