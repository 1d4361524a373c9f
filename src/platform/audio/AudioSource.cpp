/*
 * Passes what a scene object asks for on to the current audio service, which is looked up on each
 * call and may be absent. The source's own voice is known by its id in voice_, while one-shots
 * keep no id here, so Stop, Pause and UnPause address voices by source. With a service, isPlaying
 * asks it about voice_; without one, playing_ and paused_ answer instead. Disabling clears the
 * same state as Stop.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioService.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform {

void AudioSource::Reflect(Registrar<AudioSource>& r) {
    r.Field<&AudioSource::clip>("clip")
        .Field<&AudioSource::volume>("volume")
        .Field<&AudioSource::pitch>("pitch")
        .Field<&AudioSource::loop>("loop")
        .Field<&AudioSource::mute>("mute")
        .Field<&AudioSource::playOnAwake>("playOnAwake")
        .Method<&AudioSource::Play>("Play")
        .Method<&AudioSource::Stop>("Stop")
        .Method<&AudioSource::Pause>("Pause")
        .Method<&AudioSource::UnPause>("UnPause");
}

// The flag belongs to a kind of mistake, not to a method: Play and PlayOneShot share both flags,
// so whichever errs first uses up the one warning.
void AudioSource::WarnOnce(bool& flag, const std::string& what) {
    if (!flag) {
        flag = true;
        LogWarning("AudioSource on " + World::PathOf(gameObject()) + ": " + what);
    }
}

void AudioSource::Play() {
    AudioService* audio = AudioService::Current();
    if (!isActiveAndEnabled()) {
        if (audio) {
            WarnOnce(warnedInactive_,
                     "Play() while the source is disabled or its object inactive; nothing plays");
        }
        return;
    }
    // Releases every voice of the source, so one-shots held by Pause go on as well.
    if (paused_) {
        UnPause();
    }
    if (!audio) {
        // With no service nothing ends a clip, so it counts as playing until Stop or a disable.
        playing_ = static_cast<bool>(clip);
        return;
    }
    // Stopped by id rather than by source, which spares the one-shots. Clearing the id before the
    // clip check keeps a Play without a clip from leaving a stale one.
    audio->StopVoice(voice_);
    voice_ = 0;
    if (!clip) {
        WarnOnce(warnedNoClip_, "Play() without a clip");
        return;
    }
    voice_ = audio->StartVoice(*this, clip.asset, false, 1);
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    voice_ = 0;
    if (AudioService* audio = AudioService::Current()) {
        audio->StopVoicesOf(*this);
    }
}

void AudioSource::Pause() {
    if (paused_) {
        return;
    }
    paused_ = true;
    if (AudioService* audio = AudioService::Current()) {
        audio->PauseVoicesOf(*this, true);
    }
}

void AudioSource::UnPause() {
    if (!paused_) {
        return;
    }
    paused_ = false;
    if (AudioService* audio = AudioService::Current()) {
        audio->PauseVoicesOf(*this, false);
    }
}

bool AudioSource::isPlaying() const {
    if (AudioService* audio = AudioService::Current()) {
        return audio->IsPlaying(voice_);
    }
    return playing_ && !paused_;
}

void AudioSource::PlayOneShot(const AssetRef<AudioClip>& oneShot, float volumeScale) {
    PlayOneShot(oneShot.asset, volumeScale);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    AudioService* audio = AudioService::Current();
    if (!audio) {
        return;
    }
    if (!isActiveAndEnabled()) {
        WarnOnce(warnedInactive_,
                 "PlayOneShot() while the source is disabled or its object inactive; nothing plays");
        return;
    }
    if (!oneShot) {
        WarnOnce(warnedNoClip_, "PlayOneShot() without a clip");
        return;
    }
    audio->StartVoice(*this, oneShot, true, volumeScale);
}

void AudioSource::OnEnable() {
    // Testing the clip here keeps an enabled source without one from logging Play's warning.
    if (playOnAwake && clip) {
        Play();
    }
}

void AudioSource::OnDisable() {
    playing_ = false;
    paused_ = false;
    voice_ = 0;
    if (AudioService* audio = AudioService::Current()) {
        audio->StopVoicesOf(*this);
    }
}

} // namespace platform
