// The one place that plays the game's short sounds and background loops: every scene that
// makes sounds holds one, with a source per sound id. It also applies the "Music" setting,
// which silences or restores all of the game's sound.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/Behaviours.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace game {

class SoundManager : public platform::Behaviour {
public:
    enum class Sounds {
        BG = 0, BUTTON, BUY, NEC, POPUP, DASH, HORN, LCSOUND, LFSOUND, TRANSITION, WHEELROTATE, CLAP, CHUNG,
        INGAMEBG, INGAMEPOPUP, BOYSCREAM, GIRLSCREAM, BOXFALL, Notification, BUGAL, FIREWORK, GEARSHIFT,
        COLLECTIBLE, SEASOUNDEFFECT, BEEPSOUND
    };
    using Source = platform::Ref<platform::AudioSource>;
    using Clip = platform::AssetRef<platform::AudioClip>;

    static inline platform::Ref<SoundManager> instance;

    // In declaration order: the sources of ids 0 … 22, the captain's voice, ids 24 and 23, voice-overs.
    Source BgSound, ButtonSound, BuySound, NECSound, PopUpSound, DashSound, HornSound, LevelCompleteSound,
        LevelFailSound, TransitionSound, WheelRotateSound, ClapSound, ChungEffect, ingameBgSound,
        ingamePopUpSound, boyScreaming, girlScreaming, boxFall, notificationSound, bugalSound, fireWork,
        gearShift, collectibleSound, captainsVoice, BeepSound, SeaSound, OtherSoundSrc;
    bool isMute = false; // kept for the scene data; nothing reads it
    std::vector<Clip> captainsVoiceClips = std::vector<Clip>(10);        // level n: entry n - 1
    std::vector<Clip> captainsArrivalVoiceClips = std::vector<Clip>(10); // level n: entry n - 1
    std::vector<Clip> otherVoiceClips = std::vector<Clip>(10); // 0: storm tide, 1: plane crash

    static void Reflect(platform::Registrar<SoundManager>& r);

    void Awake() override;

    // Plays a sound as its id says; an id outside the enumeration does nothing.
    void PlayOneShot(Sounds sound);
    // PlayOneShot on the scene's sound manager; a scene without one stays silent.
    static void Play(Sounds sound);
    // Mutes the id's source when IsMuteable says so; other ids do nothing.
    void muteSound(Sounds sound);
    // Applies "Music": listener volume 1 when it is 1 (or absent), else 0; then enables the
    // main camera's listener, if it has one.
    void CheckMusicStatus();

    // The source that plays an id (nullptr for ids without one).
    Source* SourceOf(Sounds sound);

    // Everything about one sound id in one place; the rows stand in id order (checked where
    // the table is), so adding a sound is an id, its source field and one row.
    struct SoundRow {
        Sounds id;
        const char* name;                 // the id's name in scene data and logs
        Source SoundManager::*source;     // where the scene's source for it is kept
        bool muteable;                    // muteSound reaches it; other ids keep playing
    };
    static std::span<const SoundRow> Rows();
    // Whether muteSound mutes the id's source; false for ids no sound has.
    static bool IsMuteable(Sounds sound);

private:
    void OneShot(Source& source, Sounds sound, bool unmuteFirst);
    void StartMenuLoop();
    void StartLevelLoop();
    void PlayById(int id) { PlayOneShot(static_cast<Sounds>(id)); }
    void MuteById(int id) { muteSound(static_cast<Sounds>(id)); }
};

} // namespace game

template <>
struct platform::EnumNames<game::SoundManager::Sounds> {
    static const std::vector<std::string>& Get(); // from the sound table
};
