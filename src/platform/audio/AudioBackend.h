// What the audio service asks of whatever makes the sound: start, change, pause and stop
// voices. One voice is one playing clip; the service decides what plays, the backend only
// carries it out. Backends: OpenAlBackend (the desktop), NullBackend (silence) and
// RecordingBackend (headless runs and tests).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class AudioClip;

using VoiceId = uint32_t; // 0 is no voice

enum class VoiceState { Gone, Playing, Paused };

// Who asked for a voice, for records and messages.
struct VoiceLabel {
    std::string object;    // scene path of the source's object
    std::string component; // the source's class name
    int sourceIndex = 0;   // which of the object's sources
    std::string clip;
    bool oneShot = false;
};

// How a voice sounds right now. Values are already in range (volumes 0 … 1, pitch 0.1 … 3).
struct VoiceParams {
    float sourceVolume = 1; // the source's volume times a one-shot's scale
    float listenerVolume = 1;
    float pitch = 1;
    bool mute = false;
    bool loop = false;

    float gain() const { return mute ? 0.0f : sourceVolume * listenerVolume; }
    bool operator==(const VoiceParams&) const = default;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Called with the engine's clock before every other call: real seconds (sounds play on
    // while the game is frozen at time scale 0) and game seconds, for records.
    virtual void Advance(double realTime, double gameTime) = 0;
    // A voice that cannot be started (no free channel) simply reads as Gone.
    virtual void Start(VoiceId id, const std::shared_ptr<const AudioClip>& clip, const VoiceLabel& label,
                       const VoiceParams& params) = 0;
    virtual void Update(VoiceId id, const VoiceParams& params) = 0;
    virtual void SetPaused(VoiceId id, bool paused) = 0;
    virtual void Stop(VoiceId id) = 0;
    // Gone once stopped or, for a voice that does not loop, once its clip has played out.
    virtual VoiceState State(VoiceId id) = 0;
};

} // namespace platform
