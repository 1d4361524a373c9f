/*
 * Turns a logged audio event into flat JSON, with its label and parameters lifted to the top level
 * and its kind spelled as a word.
 */
#include "platform/audio/AudioEvent.h"

namespace platform {

const char* AudioEventKindName(AudioEvent::Kind kind) {
    switch (kind) {
    case AudioEvent::Kind::Play:
        return "play";
    case AudioEvent::Kind::Stop:
        return "stop";
    case AudioEvent::Kind::End:
        return "end";
    case AudioEvent::Kind::Pause:
        return "pause";
    case AudioEvent::Kind::Resume:
        return "resume";
    case AudioEvent::Kind::Change:
        return "change";
    }
    return "?";
}

Json AudioEvent::ToJson() const {
    // "volume" is the resulting gain, the other two its factors: 0.5 and 0.5 give 0.25. A muted
    // voice shows volume 0 while both factors keep their values.
    return Json{{"kind", AudioEventKindName(kind)},
                {"time", time},
                {"gameTime", gameTime},
                {"voice", voice},
                {"object", label.object},
                {"component", label.component},
                {"sourceIndex", label.sourceIndex},
                {"clip", label.clip},
                {"oneShot", label.oneShot},
                {"volume", volume()},
                {"sourceVolume", params.sourceVolume},
                {"listenerVolume", params.listenerVolume},
                {"pitch", params.pitch},
                {"mute", params.mute},
                {"loop", params.loop}};
}

} // namespace platform
