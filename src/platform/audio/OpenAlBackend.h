// Sound on the desktop through OpenAL Soft: one device and context, a pool of AL sources for
// the voices, and one AL buffer per clip, made the first time the clip plays and deleted once
// the clip is gone. A streamed clip (AudioClip::streamed(), the long loops) has no such buffer:
// each of its voices queues a few short buffers of its own, decoded ahead from Advance. Voices are 2D: every source sits on the listener, so there is no panning
// or distance falloff. Without an output device (CI machines, servers) it logs one line and
// runs silent with the lifetimes of the null backend; it never fails.
//
// One instance at a time: the AL context is process-wide.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace platform {

class OpenAlBackend : public AudioBackend {
public:
    // An empty name opens the system's default output.
    explicit OpenAlBackend(const std::string& deviceName = "");
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    bool silent() const;
    // Diagnostics for tests: AL objects alive now, the voices holding a source, and a voice's
    // settings as AL holds them.
    int BufferCount() const;
    int SourceCount() const;
    std::vector<VoiceId> VoiceIds() const;
    // Voices playing a streamed clip, and how far into its clip a streamed voice has been
    // decoded and queued (nullopt for other voices).
    int StreamCount() const;
    std::optional<size_t> StreamPosition(VoiceId id) const;
    struct VoiceReadback {
        float gain = 0;
        float pitch = 0;
        bool looping = false;
    };
    std::optional<VoiceReadback> ReadVoice(VoiceId id) const;

    void Advance(double realTime, double gameTime) override;
    void Start(VoiceId id, const std::shared_ptr<const AudioClip>& clip, const VoiceLabel& label,
               const VoiceParams& params) override;
    void Update(VoiceId id, const VoiceParams& params) override;
    void SetPaused(VoiceId id, bool paused) override;
    void Stop(VoiceId id) override;
    VoiceState State(VoiceId id) override;

private:
    struct Impl; // holds every AL type, so that none leaks into code that includes this
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
