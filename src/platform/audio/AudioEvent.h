// One entry of the recording backend's log of what was asked of the audio: the automation
// driver returns them as JSON and tests assert on them.
#pragma once

#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/reflect/Json.h"

namespace platform {

struct AudioEvent {
    // play: a voice started; stop: stopped on request (Stop, a disabled or removed source);
    // end: a voice that does not loop played out; pause, resume; change: volume, pitch,
    // mute or loop of a playing voice changed.
    enum class Kind { Play, Stop, End, Pause, Resume, Change };

    Kind kind = Kind::Play;
    double time = 0;     // real seconds of the engine clock
    double gameTime = 0; // game seconds
    VoiceId voice = 0;
    VoiceLabel label;
    VoiceParams params; // as in effect at that moment

    float volume() const { return params.gain(); } // what reaches the speaker
    // {"kind", "time", "gameTime", "voice", "object", "component", "sourceIndex", "clip",
    //  "oneShot", "volume", "sourceVolume", "listenerVolume", "pitch", "mute", "loop"}
    Json ToJson() const;
};

const char* AudioEventKindName(AudioEvent::Kind kind);

} // namespace platform
