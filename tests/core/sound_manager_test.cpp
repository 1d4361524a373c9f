// The sound manager against the recording audio backend: which ids unmute, which can be
// muted, the two background loops, and the "Music" setting as the listener volume.
#include <gtest/gtest.h>

#include <set>

#include "app/App.h"
#include "core/SoundManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/engine/Engine.h"

namespace {

using game::SoundManager;
using Sounds = game::SoundManager::Sounds;
using nlohmann::json;

// Short stand-ins for the real clips, so the test does not synthesise the game's music.
void RegisterStandInClips() {
    auto& clips = platform::AssetRegistry<platform::AudioClip>::Global();
    for (const char* name : {"MenuMusic", "ButtonClick", "Buy", "NotEnoughCoins", "PopUp", "Dash", "Horn",
                             "LevelComplete", "LevelFail", "Transition", "WheelRotate", "Clap", "Chung",
                             "LevelMusic", "BoyScream", "GirlScream", "BoxFall", "Notification", "Bugle",
                             "Firework", "GearShift", "Collectible", "Beep", "Sea"}) {
        if (!clips.Has(name)) {
            clips.Add(name, platform::AudioClip::FromSamples(name, 8000, 1, std::vector<int16_t>(8000, 100)));
        }
    }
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
        recording = backend.get();
        audio = std::make_unique<platform::AudioService>(std::move(backend));
        engine.AddService(audio.get());
        ASSERT_TRUE(engine.OpenContent(TIDEWAY_SOURCE_CONTENT));
        json scene = {{"objects",
                       {{{"template", "SoundManager"}},
                        {{"name", "Main Camera"}, {"tag", "MainCamera"},
                         {"components", {{{"type", "AudioListener"}, {"enabled", false}}}}}}}};
        ASSERT_TRUE(engine.LoadSceneJson(scene, "Sounds")) << engine.LastLoadError();
        engine.Frame(1.0 / 60);
        manager = SoundManager::instance.get();
        ASSERT_NE(manager, nullptr);
        recording->TakeEvents();
    }
    void TearDown() override { engine.RemoveService(audio.get()); }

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

// Every one-shot id, muted first: only the ids that unmute before playing are heard, and
// muting reaches exactly ids 0 … 13, 20 and 23.
TEST_F(SoundManagerTest, MutedOneShotsAreHeardOnlyWhenTheirIdUnmutes) {
    const std::set<int> unmuteFirst = {1, 2, 11, 20};
    const std::set<int> muteable = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 20, 23};
    for (int id = 1; id <= 24; ++id) {
        if (id == 13) {
            continue; // the level loop, below
        }
        auto sound = static_cast<Sounds>(id);
        manager->muteSound(sound);
        manager->PlayOneShot(sound);
        auto plays = Plays();
        ASSERT_EQ(plays.size(), 1u) << "id " << id;
        EXPECT_TRUE(plays[0].label.oneShot) << "id " << id;
        bool heard = !plays[0].params.mute;
        bool expected = unmuteFirst.count(id) || !muteable.count(id);
        EXPECT_EQ(heard, expected) << "id " << id << ": expected " << (expected ? "heard" : "muted");
        manager->SourceOf(sound)->get()->mute = false;
    }
}

TEST_F(SoundManagerTest, IdsOutsideTheEnumerationDoNothing) {
    for (int id : {-1, 25, 99}) {
        manager->PlayOneShot(static_cast<Sounds>(id));
        manager->muteSound(static_cast<Sounds>(id));
    }
    EXPECT_TRUE(Plays().empty());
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

    manager->muteSound(Sounds::INGAMEBG);
    manager->PlayOneShot(Sounds::INGAMEBG);
    plays = Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].label.clip, "LevelMusic");
    EXPECT_FALSE(plays[0].params.mute) << "the level loop unmutes itself";
    EXPECT_FALSE(manager->BgSound->isPlaying());

    manager->PlayOneShot(Sounds::INGAMEBG);
    EXPECT_EQ(Plays().size(), 1u) << "the level loop starts again from the beginning";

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
    manager->captainsVoice->Play();
    auto plays = Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].label.clip, "CaptainOpening1");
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
    platform::TakeLoggedProblems();
    manager->PlayOneShot(Sounds::HORN);
    EXPECT_TRUE(Plays().empty());
    auto problems = platform::TakeLoggedProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].text.find("HORN"), std::string::npos) << problems[0].text;
}

} // namespace
