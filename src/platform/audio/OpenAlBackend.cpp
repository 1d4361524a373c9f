#include "platform/audio/OpenAlBackend.h"

#include <unordered_map>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/NullBackend.h"
#include "platform/log/Log.h"

namespace platform {
namespace {

// Enough for a busy scene of engines, splashes and interface clicks; OpenAL Soft offers 256.
constexpr size_t kMaxSources = 32;

} // namespace

struct OpenAlBackend::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    NullBackend silence; // stands in for everything when there is no device

    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint id = 0;
    };
    struct Voice {
        ALuint source = 0;
        std::shared_ptr<const AudioClip> clip; // keeps the buffer alive while it plays
    };
    std::unordered_map<uint64_t, Buffer> buffers; // by clip serial
    std::unordered_map<VoiceId, Voice> voices;
    std::vector<ALuint> freeSources;
    std::vector<ALuint> allSources;
    bool warnedFull = false;
    bool warnedError = false;

    bool silent() const { return context == nullptr; }

    void CheckError(const char* what) {
        ALenum e = alGetError();
        if (e != AL_NO_ERROR && !warnedError) {
            warnedError = true;
            LogWarning(std::string("OpenAL error ") + std::to_string(e) + " in " + what +
                       " (further errors not reported)");
        }
    }

    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        if (auto it = buffers.find(clip->serial()); it != buffers.end()) {
            return it->second.id;
        }
        alGetError();
        ALuint id = 0;
        alGenBuffers(1, &id);
        const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        const auto& samples = clip->samples();
        alBufferData(id, format, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(int16_t)),
                     clip->sampleRate());
        if (alGetError() != AL_NO_ERROR) {
            LogError("OpenAL could not take clip \"" + clip->name() + "\"; it stays silent");
            alDeleteBuffers(1, &id);
            return 0;
        }
        buffers[clip->serial()] = {clip, id};
        return id;
    }

    void Release(Voice& v) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        freeSources.push_back(v.source);
        v.clip.reset();
    }

    void ReleaseFinished() {
        for (auto it = voices.begin(); it != voices.end();) {
            ALint state = AL_STOPPED;
            alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED || state == AL_INITIAL) {
                Release(it->second);
                it = voices.erase(it);
            } else {
                ++it;
            }
        }
    }

    ALuint TakeSource() {
        if (freeSources.empty()) {
            ReleaseFinished();
        }
        if (freeSources.empty() && allSources.size() < kMaxSources) {
            alGetError();
            ALuint s = 0;
            alGenSources(1, &s);
            if (alGetError() == AL_NO_ERROR) {
                // On the listener, never attenuated: these are 2D sounds.
                alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
                alSource3f(s, AL_POSITION, 0, 0, 0);
                alSourcef(s, AL_ROLLOFF_FACTOR, 0);
                allSources.push_back(s);
                freeSources.push_back(s);
            }
        }
        if (freeSources.empty()) {
            return 0;
        }
        ALuint s = freeSources.back();
        freeSources.pop_back();
        return s;
    }

    static void Apply(ALuint source, const VoiceParams& p) {
        alSourcef(source, AL_GAIN, p.gain());
        alSourcef(source, AL_PITCH, p.pitch);
        alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    }
};

OpenAlBackend::OpenAlBackend(const std::string& deviceName) : impl_(std::make_unique<Impl>()) {
    impl_->device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (impl_->device) {
        impl_->context = alcCreateContext(impl_->device, nullptr);
        if (impl_->context && !alcMakeContextCurrent(impl_->context)) {
            alcDestroyContext(impl_->context);
            impl_->context = nullptr;
        }
        if (!impl_->context) {
            alcCloseDevice(impl_->device);
            impl_->device = nullptr;
        }
    }
    if (impl_->silent()) {
        LogWarning("no audio device: running silent" +
                   (deviceName.empty() ? std::string() : " (\"" + deviceName + "\" could not be opened)"));
    }
}

OpenAlBackend::~OpenAlBackend() {
    if (impl_->silent()) {
        return;
    }
    for (ALuint s : impl_->allSources) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
    }
    if (!impl_->allSources.empty()) {
        alDeleteSources(static_cast<ALsizei>(impl_->allSources.size()), impl_->allSources.data());
    }
    for (auto& [serial, buffer] : impl_->buffers) {
        alDeleteBuffers(1, &buffer.id);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(impl_->context);
    alcCloseDevice(impl_->device);
}

bool OpenAlBackend::silent() const {
    return impl_->silent();
}
int OpenAlBackend::BufferCount() const {
    return static_cast<int>(impl_->buffers.size());
}
int OpenAlBackend::SourceCount() const {
    return static_cast<int>(impl_->allSources.size());
}

std::vector<VoiceId> OpenAlBackend::VoiceIds() const {
    std::vector<VoiceId> out;
    for (const auto& [id, voice] : impl_->voices) {
        out.push_back(id);
    }
    return out;
}

std::optional<OpenAlBackend::VoiceReadback> OpenAlBackend::ReadVoice(VoiceId id) const {
    auto it = impl_->voices.find(id);
    if (impl_->silent() || it == impl_->voices.end()) {
        return std::nullopt;
    }
    VoiceReadback out;
    ALint looping = AL_FALSE;
    alGetSourcef(it->second.source, AL_GAIN, &out.gain);
    alGetSourcef(it->second.source, AL_PITCH, &out.pitch);
    alGetSourcei(it->second.source, AL_LOOPING, &looping);
    out.looping = looping == AL_TRUE;
    return out;
}

void OpenAlBackend::Advance(double realTime, double gameTime) {
    if (impl_->silent()) {
        impl_->silence.Advance(realTime, gameTime);
        return;
    }
    impl_->ReleaseFinished();
    // A clip nobody holds any more (no field, no registry entry, no voice) takes its buffer along.
    for (auto it = impl_->buffers.begin(); it != impl_->buffers.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.id);
            it = impl_->buffers.erase(it);
        } else {
            ++it;
        }
    }
    impl_->CheckError("a frame's update");
}

void OpenAlBackend::Start(VoiceId id, const std::shared_ptr<const AudioClip>& clip, const VoiceLabel& label,
                          const VoiceParams& params) {
    if (impl_->silent()) {
        impl_->silence.Start(id, clip, label, params);
        return;
    }
    if (!clip) {
        return;
    }
    const ALuint buffer = impl_->BufferFor(clip);
    if (!buffer) {
        return;
    }
    const ALuint source = impl_->TakeSource();
    if (!source) {
        if (!impl_->warnedFull) {
            impl_->warnedFull = true;
            LogWarning("all " + std::to_string(kMaxSources) + " voices are busy; \"" + label.clip + "\" on " +
                       label.object + " is not played (further drops not reported)");
        }
        return;
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    Impl::Apply(source, params);
    alSourcePlay(source);
    impl_->voices[id] = {source, clip};
    impl_->CheckError("starting a voice");
}

void OpenAlBackend::Update(VoiceId id, const VoiceParams& params) {
    if (impl_->silent()) {
        impl_->silence.Update(id, params);
        return;
    }
    if (auto it = impl_->voices.find(id); it != impl_->voices.end()) {
        Impl::Apply(it->second.source, params);
    }
}

void OpenAlBackend::SetPaused(VoiceId id, bool paused) {
    if (impl_->silent()) {
        impl_->silence.SetPaused(id, paused);
        return;
    }
    auto it = impl_->voices.find(id);
    if (it == impl_->voices.end()) {
        return;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) {
        alSourcePause(it->second.source);
    } else if (!paused && state == AL_PAUSED) {
        alSourcePlay(it->second.source);
    }
}

void OpenAlBackend::Stop(VoiceId id) {
    if (impl_->silent()) {
        impl_->silence.Stop(id);
        return;
    }
    if (auto it = impl_->voices.find(id); it != impl_->voices.end()) {
        impl_->Release(it->second);
        impl_->voices.erase(it);
    }
}

VoiceState OpenAlBackend::State(VoiceId id) {
    if (impl_->silent()) {
        return impl_->silence.State(id);
    }
    auto it = impl_->voices.find(id);
    if (it == impl_->voices.end()) {
        return VoiceState::Gone;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
        return VoiceState::Playing;
    }
    if (state == AL_PAUSED) {
        return VoiceState::Paused;
    }
    impl_->Release(it->second);
    impl_->voices.erase(it);
    return VoiceState::Gone;
}

} // namespace platform
