// Plays clips for a scene object. Sounds are 2D: where the object is does not matter.
//
// The source has one voice of its own, started by Play() (or on enable with playOnAwake) and
// reported by isPlaying(); PlayOneShot adds voices that overlap everything before them and
// leave the source's own voice alone. volume, pitch, mute and loop may change at any time and
// reach voices already playing within the frame; a new clip takes effect at the next Play().
// Everything stops when the source is disabled, its object deactivated or removed, and a
// source that is not active and enabled does not play.
//
// Values out of range are clamped where they are used: volume to 0 … 1, pitch to 0.1 … 3.
// Without an audio service (plain tests) Play, Stop, Pause and isPlaying keep their state
// and nothing is logged.
#pragma once

#include <memory>
#include <string>

#include "platform/assets/Assets.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/reflect/Registrar.h"
#include "platform/scene/Component.h"

namespace platform {

class AudioSource : public Component {
public:
    AssetRef<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;

    // Restarts the source's own voice with `clip`; one-shots go on.
    void Play();
    // Stops the source's own voice and its one-shots.
    void Stop();
    // Holds every voice of the source where it is, one-shots included.
    void Pause();
    void UnPause();
    // True while the source's own voice plays: a looping voice until stopped, a voice that does
    // not loop until its clip has played out at the pitch. One-shots do not count; a paused
    // voice does not either.
    bool isPlaying() const;
    // Plays `oneShot` once more at volume × volumeScale, overlapping what already plays.
    void PlayOneShot(const AssetRef<AudioClip>& oneShot, float volumeScale = 1);
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Registrar<AudioSource>& r);

private:
    // Logs once per source, so that a call every frame does not flood the log.
    void WarnOnce(bool& flag, const std::string& what);

    VoiceId voice_ = 0;
    // What Play/Stop/Pause asked for; stands in for the voice when there is no service.
    bool playing_ = false;
    bool paused_ = false;
    bool warnedInactive_ = false;
    bool warnedNoClip_ = false;
};

} // namespace platform
