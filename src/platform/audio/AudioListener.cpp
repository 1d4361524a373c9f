/*
 * Forwards the static listener volume to the current engine's AudioService, which holds the value,
 * so listener components store none themselves.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioService.h"

namespace platform {

float AudioListener::volume() {
    AudioService* audio = AudioService::Current();
    return audio ? audio->listenerVolume() : 1.0f;
}

void AudioListener::SetVolume(float volume) {
    if (AudioService* audio = AudioService::Current()) {
        audio->SetListenerVolume(volume);
    }
}

} // namespace platform
