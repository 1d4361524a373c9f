// Voice lifetimes without sound: how far each voice has got through its clip, so that a
// backend that plays nothing still reports a one-shot as finished once its clip would have
// played out (length / pitch seconds after it started, less any time spent paused).
#pragma once

#include <map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace platform {

class VoiceTimeline {
public:
    // Moves every running voice on to `realTime`; returns the voices that reached their end.
    std::vector<VoiceId> AdvanceTo(double realTime);
    void Start(VoiceId id, double clipSeconds, float pitch, bool loop);
    void Update(VoiceId id, float pitch, bool loop);
    void SetPaused(VoiceId id, bool paused);
    void Stop(VoiceId id) { voices_.erase(id); }
    VoiceState State(VoiceId id) const;
    size_t Count() const { return voices_.size(); }

private:
    struct Voice {
        double clipSeconds = 0;
        double position = 0; // seconds into the clip
        float pitch = 1;
        bool loop = false;
        bool paused = false;
    };

    std::map<VoiceId, Voice> voices_;
    double now_ = 0;
};

} // namespace platform
