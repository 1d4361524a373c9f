// Plays nothing but keeps voice lifetimes, so that game logic waiting for a sound to end
// behaves as with sound. Used where there is no output (and by OpenAlBackend without a device).
#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/audio/VoiceTimeline.h"

namespace platform {

class NullBackend : public AudioBackend {
public:
    void Advance(double realTime, double gameTime) override { timeline_.AdvanceTo(realTime); }
    void Start(VoiceId id, const std::shared_ptr<const AudioClip>& clip, const VoiceLabel& label,
               const VoiceParams& params) override;
    void Update(VoiceId id, const VoiceParams& params) override {
        timeline_.Update(id, params.pitch, params.loop);
    }
    void SetPaused(VoiceId id, bool paused) override { timeline_.SetPaused(id, paused); }
    void Stop(VoiceId id) override { timeline_.Stop(id); }
    VoiceState State(VoiceId id) override { return timeline_.State(id); }

private:
    VoiceTimeline timeline_;
};

} // namespace platform
