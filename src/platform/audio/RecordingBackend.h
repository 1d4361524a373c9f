// The backend for headless runs and tests: plays nothing and keeps an exact record of every
// voice started, changed, paused, stopped or played out, with the clock and the listener
// volume of that moment. Voice lifetimes follow the engine's real clock as with sound, so
// isPlaying() of a one-shot clip turns false once the clip would have ended.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioEvent.h"
#include "platform/audio/VoiceTimeline.h"

namespace platform {

class RecordingBackend : public AudioBackend {
public:
    // A run that never takes its events (a plain headless run, a driver session that never
    // asks) would otherwise keep every pitch change of every engine for hours: past this many
    // the older half is dropped.
    static constexpr size_t kMaxKeptEvents = 10000;

    // Events since the last call (the latest kMaxKeptEvents at most), oldest first.
    std::vector<AudioEvent> TakeEvents();
    static Json EventsToJson(const std::vector<AudioEvent>& events);
    // Voices playing or paused.
    size_t VoiceCount() const { return timeline_.Count(); }

    void Advance(double realTime, double gameTime) override;
    void Start(VoiceId id, const std::shared_ptr<const AudioClip>& clip, const VoiceLabel& label,
               const VoiceParams& params) override;
    void Update(VoiceId id, const VoiceParams& params) override;
    void SetPaused(VoiceId id, bool paused) override;
    void Stop(VoiceId id) override;
    VoiceState State(VoiceId id) override { return timeline_.State(id); }

private:
    struct Voice {
        VoiceLabel label;
        VoiceParams params;
    };
    void Record(AudioEvent::Kind kind, VoiceId id, const Voice& voice);

    VoiceTimeline timeline_;
    std::map<VoiceId, Voice> voices_;
    std::vector<AudioEvent> events_;
    double realTime_ = 0;
    double gameTime_ = 0;
};

} // namespace platform
