/*
 * Maps each sound id to an audio source held by the scene and decides how a request for it plays.
 * One table, kRows, drives the source lookup, the muting rule and the names used in logs. Play
 * goes through the static instance that Awake sets, then PlayOneShot picks a path: the two
 * background loops stop each other, and the other ids go to OneShot. Muting acts on one source at
 * a time, while CheckMusicStatus sets the volume of the listener, so the two are independent.
 */
#include "core/SoundManager.h"

#include "platform/audio/AudioListener.h"

namespace game {

using namespace platform;

// Ids arrive from scene data as plain ints, so "PlayOneShot" and "muteSound" are bound to the int
// wrappers PlayById and MuteById, not to the methods of those names.
void SoundManager::Reflect(Registrar<SoundManager>& r) {
    r.Field<&SoundManager::BgSound>("BgSound")
        .Field<&SoundManager::ButtonSound>("ButtonSound")
        .Field<&SoundManager::BuySound>("BuySound")
        .Field<&SoundManager::NECSound>("NECSound")
        .Field<&SoundManager::PopUpSound>("PopUpSound")
        .Field<&SoundManager::DashSound>("DashSound")
        .Field<&SoundManager::HornSound>("HornSound")
        .Field<&SoundManager::LevelCompleteSound>("LevelCompleteSound")
        .Field<&SoundManager::LevelFailSound>("LevelFailSound")
        .Field<&SoundManager::TransitionSound>("TransitionSound")
        .Field<&SoundManager::WheelRotateSound>("WheelRotateSound")
        .Field<&SoundManager::ClapSound>("ClapSound")
        .Field<&SoundManager::ChungEffect>("ChungEffect")
        .Field<&SoundManager::ingameBgSound>("ingameBgSound")
        .Field<&SoundManager::ingamePopUpSound>("ingamePopUpSound")
        .Field<&SoundManager::boyScreaming>("boyScreaming")
        .Field<&SoundManager::girlScreaming>("girlScreaming")
        .Field<&SoundManager::boxFall>("boxFall")
        .Field<&SoundManager::notificationSound>("notificationSound")
        .Field<&SoundManager::bugalSound>("bugalSound")
        .Field<&SoundManager::fireWork>("fireWork")
        .Field<&SoundManager::gearShift>("gearShift")
        .Field<&SoundManager::collectibleSound>("collectibleSound")
        .Field<&SoundManager::captainsVoice>("captainsVoice")
        .Field<&SoundManager::BeepSound>("BeepSound")
        .Field<&SoundManager::SeaSound>("SeaSound")
        .Field<&SoundManager::OtherSoundSrc>("OtherSoundSrc")
        .Field<&SoundManager::isMute>("isMute")
        .Field<&SoundManager::captainsVoiceClips>("captainsVoiceClips")
        .Field<&SoundManager::captainsArrivalVoiceClips>("captainsArrivalVoiceClips")
        .Field<&SoundManager::otherVoiceClips>("otherVoiceClips")
        .Method<&SoundManager::PlayById>("PlayOneShot")
        .Method<&SoundManager::MuteById>("muteSound")
        .Method<&SoundManager::CheckMusicStatus>("CheckMusicStatus")
        .Static<&SoundManager::instance>("instance");
}

namespace {
using S = SoundManager::Sounds;
using M = SoundManager;
constexpr SoundManager::SoundRow kRows[] = {
    {S::BG, "BG", &M::BgSound, true},
    {S::BUTTON, "BUTTON", &M::ButtonSound, true},
    {S::BUY, "BUY", &M::BuySound, true},
    {S::NEC, "NEC", &M::NECSound, true},
    {S::POPUP, "POPUP", &M::PopUpSound, true},
    {S::DASH, "DASH", &M::DashSound, true},
    {S::HORN, "HORN", &M::HornSound, true},
    {S::LCSOUND, "LCSOUND", &M::LevelCompleteSound, true},
    {S::LFSOUND, "LFSOUND", &M::LevelFailSound, true},
    {S::TRANSITION, "TRANSITION", &M::TransitionSound, true},
    {S::WHEELROTATE, "WHEELROTATE", &M::WheelRotateSound, true},
    {S::CLAP, "CLAP", &M::ClapSound, true},
    {S::CHUNG, "CHUNG", &M::ChungEffect, true},
    {S::INGAMEBG, "INGAMEBG", &M::ingameBgSound, true},
    {S::INGAMEPOPUP, "INGAMEPOPUP", &M::ingamePopUpSound, false},
    {S::BOYSCREAM, "BOYSCREAM", &M::boyScreaming, false},
    {S::GIRLSCREAM, "GIRLSCREAM", &M::girlScreaming, false},
    {S::BOXFALL, "BOXFALL", &M::boxFall, false},
    {S::Notification, "Notification", &M::notificationSound, false},
    {S::BUGAL, "BUGAL", &M::bugalSound, false},
    {S::FIREWORK, "FIREWORK", &M::fireWork, true},
    {S::GEARSHIFT, "GEARSHIFT", &M::gearShift, false},
    {S::COLLECTIBLE, "COLLECTIBLE", &M::collectibleSound, false},
    {S::SEASOUNDEFFECT, "SEASOUNDEFFECT", &M::SeaSound, true},
    {S::BEEPSOUND, "BEEPSOUND", &M::BeepSound, false},
};

// Checked at compile time because RowOf uses the id as an index: a row out of place would play
// another sound's source.
constexpr bool InIdOrder() {
    for (size_t i = 0; i < std::size(kRows); ++i) {
        if (static_cast<size_t>(kRows[i].id) != i) {
            return false;
        }
    }
    // The loop can't notice rows missing at the end, so the length is checked too: BEEPSOUND is
    // 24, which asks for 25 rows. A new last id with its row has to be named here instead.
    return std::size(kRows) == static_cast<size_t>(S::BEEPSOUND) + 1;
}
static_assert(InIdOrder(), "the sound table has a row per id, in id order");
} // namespace

std::span<const SoundManager::SoundRow> SoundManager::Rows() { return kRows; }

namespace {
const SoundManager::SoundRow* RowOf(SoundManager::Sounds sound) {
    const auto rows = SoundManager::Rows();
    // A negative id turns into a huge size_t here, so the single bound check rejects it as well as
    // ids of 25 and up.
    const auto id = static_cast<size_t>(sound);
    return id < rows.size() ? &rows[id] : nullptr;
}
} // namespace

bool SoundManager::IsMuteable(Sounds sound) {
    const SoundRow* row = RowOf(sound);
    return row && row->muteable;
}

// The latest manager to wake takes over the instance, so Play reaches the newly loaded scene's
// sources.
void SoundManager::Awake() { instance = this; }

SoundManager::Source* SoundManager::SourceOf(Sounds sound) {
    const SoundRow* row = RowOf(sound);
    return row ? &(this->*(row->source)) : nullptr;
}

// Takes a sound that is in the table: the id indexes the name list unchecked when the source is
// missing. unmuteFirst lifts an earlier muteSound; otherwise a muted source stays muted.
void SoundManager::OneShot(Source& source, Sounds sound, bool unmuteFirst) {
    AudioSource* s = source.get();
    if (!s) {
        // Every requested sound needs its source in the scene data; a gap is a data mistake,
        // reported rather than taken down with the scene.
        LogWarning("SoundManager on " + gameObject().name() + ": no source for " +
                   EnumNames<Sounds>::Get()[static_cast<int>(sound)]);
        return;
    }
    if (unmuteFirst) {
        s->mute = false;
    }
    if (s->loop) {
        // A scene that sets a sound's source to loop (the sea under a whole level) wants it
        // to go on: a one-shot would fall silent at the clip's end.
        if (!s->isPlaying()) {
            s->Play();
        }
        return;
    }
    s->PlayOneShot(s->clip);
}

// Stops the level loop first, so that happens even if this scene has no BG source. A menu loop
// already playing is left to run on, not started again.
void SoundManager::StartMenuLoop() {
    if (AudioSource* level = ingameBgSound.get()) {
        level->Stop();
    }
    AudioSource* bg = BgSound.get();
    if (!bg) {
        LogWarning("SoundManager on " + gameObject().name() + ": no source for BG");
        return;
    }
    bg->mute = false;
    if (!bg->isPlaying()) {
        bg->Play();
    }
}

void SoundManager::StartLevelLoop() {
    if (AudioSource* bg = BgSound.get()) {
        bg->Stop();
    }
    AudioSource* level = ingameBgSound.get();
    if (!level) {
        LogWarning("SoundManager on " + gameObject().name() + ": no source for INGAMEBG");
        return;
    }
    level->mute = false;
    // Play is called without an isPlaying check, unlike in StartMenuLoop.
    level->Play();
}

void SoundManager::Play(Sounds sound) {
    if (SoundManager* sounds = instance.get()) {
        sounds->PlayOneShot(sound);
    }
}

void SoundManager::PlayOneShot(Sounds sound) {
    switch (sound) {
    case Sounds::BG:
        StartMenuLoop();
        return;
    case Sounds::INGAMEBG:
        StartLevelLoop();
        return;
    // These four lift a mute left by muteSound, as the two loops above do. HORN, for example,
    // takes the path below and stays muted once muted.
    case Sounds::BUTTON:
    case Sounds::BUY:
    case Sounds::CLAP:
    case Sounds::FIREWORK:
        OneShot(*SourceOf(sound), sound, true); // always a source: these ids are in the table
        return;
    default:
        break;
    }
    if (Source* source = SourceOf(sound)) {
        OneShot(*source, sound, false);
    }
}

void SoundManager::muteSound(Sounds sound) {
    if (!IsMuteable(sound)) {
        return;
    }
    // An id whose source isn't set in the scene is passed over without a log line, unlike in
    // OneShot.
    if (Source* source = SourceOf(sound); source && source->get()) {
        source->get()->mute = true;
    }
}

// Only the value 1 gives sound; 0 and 2 alike set the volume to 0. The volume is set before the
// camera is looked for, so it applies in a scene without a main camera too.
void SoundManager::CheckMusicStatus() {
    AudioListener::SetVolume(Prefs().GetInt("Music", 1) == 1 ? 1.0f : 0.0f);
    if (GameObject* camera = GameObject::FindWithTag("MainCamera")) {
        if (auto* listener = camera->GetComponent<AudioListener>()) {
            listener->SetEnabled(true);
        }
    }
}

} // namespace game

// Built once from the table, whose order check makes the position of each name equal to its id.
const std::vector<std::string>& platform::EnumNames<game::SoundManager::Sounds>::Get() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& row : game::SoundManager::Rows()) {
            out.emplace_back(row.name);
        }
        return out;
    }();
    return names;
}
