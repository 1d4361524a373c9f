/*
 * Gives a silent voice its clip's length in seconds, so 66150 frames at 44100 Hz last 1.5 before
 * pitch; a null clip starts nothing.
 */
#include "platform/audio/NullBackend.h"

#include "platform/audio/AudioClip.h"

namespace platform {

void NullBackend::Start(VoiceId id, const std::shared_ptr<const AudioClip>& clip, const VoiceLabel& label,
                        const VoiceParams& params) {
    if (clip) {
        timeline_.Start(id, static_cast<double>(clip->frameCount()) / clip->sampleRate(), params.pitch,
                        params.loop);
    }
}

} // namespace platform
