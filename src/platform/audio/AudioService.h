// The engine's audio: which voices play for which sources, at what volume, through one
// backend. The host makes one per engine, while that engine is current, and adds it:
//
//   platform::Engine engine;
//   platform::AudioService audio(std::make_unique<platform::OpenAlBackend>());
//   engine.AddService(&audio);
//
// Sources and listeners find it through Current(); without one they keep their state and
// stay silent. Make it after its engine and destroy it before (members declared in that
// order do this); if the engine is to run on without it, RemoveService it first.
//
// Each frame (in Draw) it carries run-time changes of a source's volume, pitch, mute and loop
// to its voices and forgets voices that ended. It warns once per scene when sounds start in a
// scene without an enabled AudioListener; they play anyway, as that is a data mistake.
//
// At most kMaxVoicesPerClip voices of one clip sound at once: a clip started every frame (a
// score ticking up) would otherwise pile up and drown everything else, so a new voice beyond
// the cap cuts the oldest of that clip.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/engine/EngineService.h"
#include "platform/scene/Handle.h"

namespace platform {

class AudioSource;
class Engine;

class AudioService : public EngineService {
public:
    explicit AudioService(std::unique_ptr<AudioBackend> backend);
    ~AudioService() override;
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    // The service of the current engine, or nullptr if it has none.
    static AudioService* Current();

    static constexpr int kMaxVoicesPerClip = 4;

    AudioBackend& backend() { return *backend_; }
    float listenerVolume() const { return listenerVolume_; }
    // Clamped to 0 … 1; applies to voices playing now as well as later ones.
    void SetListenerVolume(float volume);
    size_t VoiceCount() const { return voices_.size(); }

    // --- for AudioSource --------------------------------------------------------------
    VoiceId StartVoice(AudioSource& source, const std::shared_ptr<const AudioClip>& clip, bool oneShot,
                       float volumeScale);
    void StopVoice(VoiceId id);
    void StopVoicesOf(const AudioSource& source);
    void PauseVoicesOf(const AudioSource& source, bool paused);
    bool IsPlaying(VoiceId id);

    void Draw() override;

private:
    struct Voice {
        VoiceId id = 0;
        Handle source;
        bool oneShot = false;
        float volumeScale = 1;
        VoiceParams sent;
        const AudioClip* clip = nullptr;
    };

    void SyncClock();
    VoiceParams ParamsFor(const AudioSource& source, const Voice& voice) const;
    AudioSource* SourceOf(const Voice& voice) const;
    void WarnIfNoListener();
    void CutOldestBeyondCap(const AudioClip& clip);

    Engine* engine_ = nullptr;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    float listenerVolume_ = 1;
    std::set<std::string> scenesWarned_;
    int64_t listenerSeenFrame_ = -1;
};

} // namespace platform
