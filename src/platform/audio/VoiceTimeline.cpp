/*
 * Tracks each voice's position in its clip from clock steps alone. AdvanceTo adds the elapsed time
 * multiplied by pitch, wraps loops, and removes and returns the voices that reached their end; an
 * id it no longer holds reads as Gone.
 */
#include "platform/audio/VoiceTimeline.h"

#include <cmath>

#include "platform/time/Time.h"

namespace platform {

std::vector<VoiceId> VoiceTimeline::AdvanceTo(double realTime) {
    // A clock that steps backwards counts as no time passed, so positions do not run in reverse.
    const double dt = realTime > now_ ? realTime - now_ : 0.0;
    now_ = realTime;
    std::vector<VoiceId> ended;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (!v.paused) {
            v.position += dt * v.pitch;
        }
        // The same slack as every other timer: a clip of exactly 30 frames ends on frame 30.
        if (!v.loop && v.position + kTimeSlack >= v.clipSeconds) {
            ended.push_back(it->first);
            it = voices_.erase(it);
            continue;
        }
        if (v.loop && v.clipSeconds > 0) {
            // With a 1.5 s clip, position 1.7 becomes 0.2. The check above avoids fmod by zero,
            // which would give NaN.
            v.position = std::fmod(v.position, v.clipSeconds);
        }
        ++it;
    }
    return ended;
}

void VoiceTimeline::Start(VoiceId id, double clipSeconds, float pitch, bool loop) {
    // An id already present is replaced and starts over from position 0, unpaused.
    voices_[id] = {clipSeconds, 0, pitch, loop, false};
}

void VoiceTimeline::Update(VoiceId id, float pitch, bool loop) {
    if (auto it = voices_.find(id); it != voices_.end()) {
        it->second.pitch = pitch;
        it->second.loop = loop;
    }
}

void VoiceTimeline::SetPaused(VoiceId id, bool paused) {
    if (auto it = voices_.find(id); it != voices_.end()) {
        it->second.paused = paused;
    }
}

VoiceState VoiceTimeline::State(VoiceId id) const {
    auto it = voices_.find(id);
    if (it == voices_.end()) {
        return VoiceState::Gone;
    }
    return it->second.paused ? VoiceState::Paused : VoiceState::Playing;
}

} // namespace platform
