/*
 * Ties the names "AudioSource" and "AudioListener" to their classes in the global TypeRegistry
 * when RegisterAudioComponents() is called.
 */
#include "platform/audio/AudioComponents.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/reflect/TypeRegistry.h"

namespace platform {

void RegisterAudioComponents() {
    TypeRegistry::Global().Register<AudioSource>("AudioSource");
    TypeRegistry::Global().Register<AudioListener>("AudioListener");
}

} // namespace platform
