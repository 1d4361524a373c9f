/*
 * Keeps the list of voices that sources have started and keeps the backend in step with it.
 * StartVoice() adds a voice, the stop calls remove it, and Draw() drops those that have ended or
 * lost their source and passes on changed parameters. Voices refer to their source by handle,
 * looked up again at each use, so a removed source is noticed rather than dereferenced. The engine
 * clock is passed to the backend before other requests, so that what it records carries the right
 * time.
 */
#include "platform/audio/AudioService.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace platform {
namespace {

// Every service alive, each tied to its engine; Current() picks the current engine's.
std::vector<AudioService*>& LiveServices() {
    static std::vector<AudioService*> live;
    return live;
}

// Ids never repeat, not even across services, so a source holding an old id can never
// reach someone else's voice.
VoiceId NextVoiceId() {
    static std::atomic<VoiceId> counter{0};
    VoiceId id = ++counter;
    // 0 means no voice, so when the counter wraps from 4294967295 to 0 the next value, 1, is
    // taken.
    return id == 0 ? ++counter : id;
}

float Clamp01(float v) {
    // Written as !(v > 0) so that NaN, which fails every comparison, becomes 0 as well.
    return !(v > 0) ? 0.0f : v > 1 ? 1.0f : v;
}
float ClampPitch(float p) {
    // Infinities and NaN fall back to normal pitch, since std::clamp would let NaN through.
    return !std::isfinite(p) ? 1.0f : std::clamp(p, 0.1f, 3.0f);
}

} // namespace

AudioService::AudioService(std::unique_ptr<AudioBackend> backend)
    : engine_(Engine::CurrentOrNull()), backend_(std::move(backend)) {
    LiveServices().push_back(this);
}

AudioService::~AudioService() {
    for (const Voice& v : voices_) {
        backend_->Stop(v.id);
    }
    auto& live = LiveServices();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

AudioService* AudioService::Current() {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) {
        return nullptr;
    }
    const auto& live = LiveServices();
    // Searched from the newest, so the service made last for an engine wins.
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
        if ((*it)->engine_ == engine) {
            return *it;
        }
    }
    return nullptr;
}

void AudioService::SyncClock() {
    if (engine_) {
        backend_->Advance(engine_->time().unscaledTime, engine_->time().time);
    }
}

AudioSource* AudioService::SourceOf(const Voice& voice) const {
    return engine_ ? dynamic_cast<AudioSource*>(engine_->world().ResolveComponent(voice.source)) : nullptr;
}

VoiceParams AudioService::ParamsFor(const AudioSource& source, const Voice& voice) const {
    VoiceParams p;
    // A one-shot's scale may exceed 1, but the product is clamped: volume 0.5 at scale 3 gives
    // 1.5, sent as 1. The source volume is clamped before scaling, so volume 2 at scale 0.5 gives
    // 0.5, not 1.
    const float scale = std::isfinite(voice.volumeScale) ? std::max(voice.volumeScale, 0.0f) : 0.0f;
    p.sourceVolume = Clamp01(Clamp01(source.volume) * scale);
    p.listenerVolume = listenerVolume_;
    p.pitch = ClampPitch(source.pitch);
    p.mute = source.mute;
    // A one-shot ignores the source's loop flag; otherwise it would never play out.
    p.loop = !voice.oneShot && source.loop;
    return p;
}

void AudioService::SetListenerVolume(float volume) {
    listenerVolume_ = Clamp01(volume);
    SyncClock();
    for (Voice& v : voices_) {
        if (AudioSource* source = SourceOf(v)) {
            // Storing what was sent keeps the next Draw() from sending the same change again.
            v.sent = ParamsFor(*source, v);
            backend_->Update(v.id, v.sent);
        }
    }
}

void AudioService::WarnIfNoListener() {
    // A listener found is remembered for the frame, so several sounds starting together search the
    // world once. A scene already warned about is not searched again.
    if (!engine_ || listenerSeenFrame_ == engine_->time().frameCount) {
        return;
    }
    const std::string& scene = engine_->ActiveSceneName();
    if (scenesWarned_.count(scene)) {
        return;
    }
    for (AudioListener* listener : engine_->world().FindObjectsOfType<AudioListener>()) {
        if (listener->enabled()) {
            listenerSeenFrame_ = engine_->time().frameCount;
            return;
        }
    }
    scenesWarned_.insert(scene);
    LogWarning("no enabled AudioListener in scene \"" + scene + "\"; sounds play anyway");
}

VoiceId AudioService::StartVoice(AudioSource& source, const std::shared_ptr<const AudioClip>& clip,
                                 bool oneShot, float volumeScale) {
    if (!clip) {
        return 0;
    }
    SyncClock();
    WarnIfNoListener();
    // Comes before the new voice joins voices_, so the new voice can never be the one cut.
    CutOldestBeyondCap(*clip);
    Voice v;
    v.id = NextVoiceId();
    v.clip = clip.get();
    v.source = source.handle();
    v.oneShot = oneShot;
    v.volumeScale = volumeScale;
    v.sent = ParamsFor(source, v);

    VoiceLabel label;
    label.object = World::PathOf(source.gameObject());
    label.component = source.Type().name;
    const auto siblings = source.gameObject().GetComponents<AudioSource>();
    label.sourceIndex =
        static_cast<int>(std::find(siblings.begin(), siblings.end(), &source) - siblings.begin());
    label.clip = clip->name();
    label.oneShot = oneShot;

    // The id is returned even if the backend could not start the voice; it then reads as Gone and
    // the next Draw() removes it.
    backend_->Start(v.id, clip, label, v.sent);
    voices_.push_back(v);
    return v.id;
}

// Makes room for one more voice of this clip, counting all sources together and paused voices too.
// With a cap of 3 and 3 voices present, the oldest is stopped, leaving 2 before the new one
// starts.
void AudioService::CutOldestBeyondCap(const AudioClip& clip) {
    int sounding = 0;
    for (auto it = voices_.rbegin(); it != voices_.rend(); ++it) {
        if (it->clip == &clip && backend_->State(it->id) != VoiceState::Gone) {
            ++sounding;
        }
    }
    // voices_ is in start order, so the first ones of the clip are the oldest.
    for (auto it = voices_.begin(); it != voices_.end() && sounding >= kMaxVoicesPerClip;) {
        if (it->clip == &clip && backend_->State(it->id) != VoiceState::Gone) {
            backend_->Stop(it->id);
            it = voices_.erase(it);
            --sounding;
        } else {
            ++it;
        }
    }
}

void AudioService::StopVoice(VoiceId id) {
    if (id == 0) {
        return;
    }
    auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    if (it != voices_.end()) {
        SyncClock();
        backend_->Stop(id);
        voices_.erase(it);
    }
}

void AudioService::StopVoicesOf(const AudioSource& source) {
    SyncClock();
    const Handle h = source.handle();
    // remove_if applies the predicate exactly once to each voice, so the Stop() inside it is not
    // repeated.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&](const Voice& v) {
                                     if (v.source != h) {
                                         return false;
                                     }
                                     backend_->Stop(v.id);
                                     return true;
                                 }),
                  voices_.end());
}

void AudioService::PauseVoicesOf(const AudioSource& source, bool paused) {
    SyncClock();
    for (const Voice& v : voices_) {
        if (v.source == source.handle()) {
            backend_->SetPaused(v.id, paused);
        }
    }
}

bool AudioService::IsPlaying(VoiceId id) {
    if (id == 0) {
        return false;
    }
    SyncClock();
    // Asks the backend rather than voices_, which may still list a voice that played out since the
    // last Draw(). A paused voice gives false.
    return backend_->State(id) == VoiceState::Playing;
}

void AudioService::Draw() {
    // Hooks come only from the engine this service was added to.
    engine_ = Engine::CurrentOrNull();
    SyncClock();
    for (auto it = voices_.begin(); it != voices_.end();) {
        AudioSource* source = SourceOf(*it);
        if (!source || !source->isActiveAndEnabled()) {
            backend_->Stop(it->id); // normally stopped by OnDisable already; this is the safety net
            it = voices_.erase(it);
            continue;
        }
        if (backend_->State(it->id) == VoiceState::Gone) {
            it = voices_.erase(it);
            continue;
        }
        const VoiceParams now = ParamsFor(*source, *it);
        // Both sides hold clamped values, so no NaN gets here; NaN never equals itself and would
        // force an update every frame.
        if (!(now == it->sent)) {
            it->sent = now;
            backend_->Update(it->id, now);
        }
        ++it;
    }
}

} // namespace platform
