#include "core/SoundManager.h"

#include "platform/audio/AudioListener.h"

namespace game {

using namespace platform;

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

void SoundManager::Awake() { instance = this; }

SoundManager::Source* SoundManager::SourceOf(Sounds sound) {
    Source* table[] = {&BgSound,          &ButtonSound,      &BuySound,       &NECSound,         &PopUpSound,
                       &DashSound,        &HornSound,        &LevelCompleteSound, &LevelFailSound, &TransitionSound,
                       &WheelRotateSound, &ClapSound,        &ChungEffect,    &ingameBgSound,    &ingamePopUpSound,
                       &boyScreaming,     &girlScreaming,    &boxFall,        &notificationSound, &bugalSound,
                       &fireWork,         &gearShift,        &collectibleSound, &SeaSound,       &BeepSound};
    auto id = static_cast<int>(sound);
    return id >= 0 && id < static_cast<int>(std::size(table)) ? table[id] : nullptr;
}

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
    if (Source* source = SourceOf(sound); source && source->get()) {
        source->get()->mute = true;
    }
}

void SoundManager::CheckMusicStatus() {
    AudioListener::SetVolume(Prefs().GetInt("Music", 1) == 1 ? 1.0f : 0.0f);
    if (GameObject* camera = GameObject::FindWithTag("MainCamera")) {
        if (auto* listener = camera->GetComponent<AudioListener>()) {
            listener->SetEnabled(true);
        }
    }
}

} // namespace game
