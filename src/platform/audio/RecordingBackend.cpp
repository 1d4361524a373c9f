/*
 * Turns backend calls into a list of AudioEvents instead of sound. VoiceTimeline decides when a
 * voice ends, while voices_ keeps the label and latest parameters that each event copies; both
 * must hold the same ids. Events carry the clock values of the last Advance.
 */
#include "platform/audio/RecordingBackend.h"

#include "platform/audio/AudioClip.h"

namespace platform {

std::vector<AudioEvent> RecordingBackend::TakeEvents() {
    std::vector<AudioEvent> out = std::move(events_);
    // A moved-from vector has unspecified contents, so it is cleared before reuse.
    events_.clear();
    return out;
}

Json RecordingBackend::EventsToJson(const std::vector<AudioEvent>& events) {
    Json out = Json::array();
    for (const auto& e : events) {
        out.push_back(e.ToJson());
    }
    return out;
}

void RecordingBackend::Record(AudioEvent::Kind kind, VoiceId id, const Voice& voice) {
    if (events_.size() >= kMaxKeptEvents) {
        // At 10000 events the oldest 5000 go, leaving 5001 after the push; dropping half at once
        // keeps this costly shift rare.
        events_.erase(events_.begin(), events_.begin() + kMaxKeptEvents / 2);
    }
    events_.push_back({kind, realTime_, gameTime_, id, voice.label, voice.params});
}

void RecordingBackend::Advance(double realTime, double gameTime) {
    realTime_ = realTime;
    gameTime_ = gameTime;
    // The timeline has already forgotten these ids, so only voices_ is left to clean up, after the
    // event has been recorded from it.
    for (VoiceId id : timeline_.AdvanceTo(realTime)) {
        if (auto it = voices_.find(id); it != voices_.end()) {
            Record(AudioEvent::Kind::End, id, it->second);
            voices_.erase(it);
        }
    }
}

void RecordingBackend::Start(VoiceId id, const std::shared_ptr<const AudioClip>& clip,
                             const VoiceLabel& label, const VoiceParams& params) {
    if (!clip) {
        return;
    }
    Voice& v = voices_[id] = {label, params};
    // 22050 frames at 44100 Hz give 0.5 s; the cast keeps the fraction.
    timeline_.Start(id, static_cast<double>(clip->frameCount()) / clip->sampleRate(), params.pitch,
                    params.loop);
    Record(AudioEvent::Kind::Play, id, v);
}

void RecordingBackend::Update(VoiceId id, const VoiceParams& params) {
    auto it = voices_.find(id);
    // Unchanged parameters leave no event, so calling this every frame does not flood the record.
    if (it == voices_.end() || it->second.params == params) {
        return;
    }
    it->second.params = params;
    timeline_.Update(id, params.pitch, params.loop);
    Record(AudioEvent::Kind::Change, id, it->second);
}

void RecordingBackend::SetPaused(VoiceId id, bool paused) {
    auto it = voices_.find(id);
    if (it == voices_.end() || (timeline_.State(id) == VoiceState::Paused) == paused) {
        return;
    }
    timeline_.SetPaused(id, paused);
    Record(paused ? AudioEvent::Kind::Pause : AudioEvent::Kind::Resume, id, it->second);
}

void RecordingBackend::Stop(VoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) {
        return;
    }
    // Must precede the erase, which destroys the voice the event is copied from.
    Record(AudioEvent::Kind::Stop, id, it->second);
    timeline_.Stop(id);
    voices_.erase(it);
}

} // namespace platform
