/*
 * Plays voices through OpenAL. Start pairs a clip's shared buffer, or a fresh stream, with a
 * source from a pool and files the voice under its id; Update, SetPaused, Stop and State then act
 * on that entry. Advance is the per-frame step: it refills streams, takes sources back from
 * finished voices and deletes the buffers of clips that are gone. A voice holds its clip by
 * shared_ptr while the buffer table holds it weakly, so a buffer outlives the voices using it but
 * does not keep its clip alive. With no context, the playback calls go to a NullBackend instead.
 */
#include "platform/audio/OpenAlBackend.h"

#include <unordered_map>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/NullBackend.h"
#include "platform/audio/OggReader.h"
#include "platform/log/Log.h"

namespace platform {
namespace {

// Enough for a busy scene of engines, splashes and interface clicks; OpenAL Soft offers 256.
constexpr size_t kMaxSources = 32;
// A streamed voice keeps this much decoded ahead of what is heard, refilled every frame: a
// second, so that a long frame (a scene loading) or pitch 3 does not run it dry.
constexpr int kStreamBuffers = 4;
// Four buffers of 0.25 s make one second at pitch 1, or about a third of a second at pitch 3.
constexpr double kStreamBufferSeconds = 0.25;

} // namespace

// Holds all AL state. device and context are either both set or both null once the constructor is
// done, and a null context means silent mode, in which the voice, source and buffer tables stay
// empty.
struct OpenAlBackend::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    NullBackend silence; // stands in for everything when there is no device

    struct Buffer {
        // Weak on purpose: a shared_ptr here would keep the clip alive for good, and the sweep in
        // Advance would find nothing to delete.
        std::weak_ptr<const AudioClip> clip;
        ALuint id = 0;
    };
    // A streamed clip's voice: its own few buffers, queued on the source in turn, each refilled
    // from the clip's decoder once played. A loop wraps to its first frame inside a buffer, so
    // the seam is as seamless as the clip itself.
    struct Stream {
        std::unique_ptr<OggStreamDecoder> decoder;
        ALuint buffers[kStreamBuffers] = {};
        // Scratch space for one decoded piece, interleaved. Its size, fixed in StartStream, is
        // also how much each Refill asks the decoder for.
        std::vector<int16_t> chunk;
        bool loop = false;
        bool ended = false; // a voice that does not loop has had its last frame queued
    };
    struct Voice {
        ALuint source = 0;
        std::shared_ptr<const AudioClip> clip; // keeps the buffer alive while it plays
        std::unique_ptr<Stream> stream;        // streamed clips only
        // Set by SetPaused, not read back from AL, because a starved stream can be paused while
        // its source is in the stopped state.
        bool paused = false;
    };
    std::unordered_map<uint64_t, Buffer> buffers; // by clip serial
    std::unordered_map<VoiceId, Voice> voices;
    // Sources not held by a voice, a subset of allSources. Release refills it and TakeSource
    // drains it.
    std::vector<ALuint> freeSources;
    // Every source generated so far, at most kMaxSources. It does not shrink before the
    // destructor, which deletes from this list.
    std::vector<ALuint> allSources;
    bool warnedFull = false;
    bool warnedError = false;

    bool silent() const { return context == nullptr; }

    // Reading the AL error also clears it, so this reports whatever has gone wrong since the last
    // read, and `what` names only the place where it was noticed.
    void CheckError(const char* what) {
        ALenum e = alGetError();
        if (e != AL_NO_ERROR && !warnedError) {
            warnedError = true;
            LogWarning(std::string("OpenAL error ") + std::to_string(e) + " in " + what +
                       " (further errors not reported)");
        }
    }

    // Returns the clip's AL buffer, uploading the samples on first use. On failure it returns 0
    // and stores nothing, so the next Start of the same clip tries the upload again.
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        if (auto it = buffers.find(clip->serial()); it != buffers.end()) {
            return it->second.id;
        }
        // Drops any older error, so that the check below speaks only for this upload.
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

    // Gives the source back to the pool and frees what the voice owned. The map entry is left in
    // place: callers erase it themselves, which lets the destructor call this while iterating.
    void Release(Voice& v) {
        alSourceStop(v.source);
        // Setting buffer 0 detaches a static buffer or empties the whole queue, and AL allows it
        // only on a source that is not playing, hence the stop first. Buffers still attached to a
        // source could not be deleted below.
        alSourcei(v.source, AL_BUFFER, 0);
        freeSources.push_back(v.source);
        if (v.stream) {
            alDeleteBuffers(kStreamBuffers, v.stream->buffers);
            v.stream.reset();
        }
        v.clip.reset();
    }

    // Decodes the next piece of a streamed clip into `buffer` and queues it; false once a
    // voice that does not loop has nothing left.
    bool Refill(Voice& v, ALuint buffer) {
        Stream& st = *v.stream;
        const AudioClip& clip = *v.clip;
        const size_t channels = static_cast<size_t>(clip.channels());
        const size_t want = st.chunk.size() / channels;
        // Once ended, the decoder is not asked again; got stays 0 and ended stays true until Apply
        // clears it.
        const size_t got = st.ended ? 0 : st.decoder->Read(st.chunk.data(), want, st.loop);
        if (std::string problem = st.decoder->TakeError(); !problem.empty()) {
            LogError("clip \"" + clip.name() + "\": " + problem);
        }
        // A short read marks the end. A clip whose length is an exact multiple of the chunk fills
        // its last buffer completely, so its end shows only at the next call, which reads 0
        // frames.
        st.ended = got < want;
        if (got == 0) {
            return false;
        }
        const ALenum format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        alBufferData(buffer, format, st.chunk.data(), static_cast<ALsizei>(got * channels * sizeof(int16_t)),
                     clip.sampleRate());
        alSourceQueueBuffers(v.source, 1, &buffer);
        return true;
    }

    // Opens the decoder, creates the voice's buffers and queues the first pieces, but does not
    // start the source. On false the voice has no stream, and the caller must return the source to
    // the pool itself.
    bool StartStream(Voice& v, bool loop) {
        auto st = std::make_unique<Stream>();
        st->decoder = v.clip->OpenStream();
        st->loop = loop;
        // One frame extra makes up for the cast rounding down. At 44100 Hz this gives 11026
        // frames, so a stereo chunk holds 22052 samples.
        const size_t frames = static_cast<size_t>(kStreamBufferSeconds * v.clip->sampleRate()) + 1;
        st->chunk.assign(frames * static_cast<size_t>(v.clip->channels()), 0);
        alGetError();
        alGenBuffers(kStreamBuffers, st->buffers);
        if (alGetError() != AL_NO_ERROR) {
            LogError("OpenAL could not make buffers for clip \"" + v.clip->name() + "\"; it stays silent");
            return false;
        }
        v.stream = std::move(st);
        // A short clip need not fill all the buffers. At 48000 Hz a chunk is 12001 frames, so
        // 28800 frames without a loop go in as 12001, 12001 and 4798, and the fourth Refill
        // returns false. The unused buffer is still deleted by Release.
        for (ALuint b : v.stream->buffers) {
            if (!Refill(v, b)) {
                break;
            }
        }
        return true;
    }

    // Refills what the streamed voices have played, and starts again one that ran dry
    // before its end (a frame longer than the queue), unless it is paused.
    void FeedStreams() {
        for (auto& [id, v] : voices) {
            if (!v.stream) {
                continue;
            }
            ALint processed = 0;
            alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
            // Played buffers must come off the queue before a restart, since playing a stopped
            // source begins again at the head of its queue and would repeat them.
            for (; processed > 0; --processed) {
                ALuint b = 0;
                alSourceUnqueueBuffers(v.source, 1, &b);
                Refill(v, b);
            }
            ALint state = AL_STOPPED, queued = 0;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
            // An empty queue means nothing was left to decode, so the source stays stopped and
            // Finished can recognise it.
            if (state == AL_STOPPED && queued > 0 && !v.paused) {
                alSourcePlay(v.source);
            }
        }
    }

    // A streamed voice that stopped with more to come is only starved, not finished.
    bool Finished(const Voice& v) const {
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (state != AL_STOPPED && state != AL_INITIAL) {
            return false;
        }
        if (!v.stream) {
            return true;
        }
        ALint queued = 0, processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        // ended turns true when the last frames are queued, not when they are heard, so the queue
        // must also have been played through.
        return v.stream->ended && queued == processed;
    }

    void ReleaseFinished() {
        for (auto it = voices.begin(); it != voices.end();) {
            if (Finished(it->second)) {
                Release(it->second);
                it = voices.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Finds a source in order of cost: a free one, then one from a voice that has finished since
    // the last frame, then a newly generated one while there are fewer than kMaxSources. Returns 0
    // when none of these works, including when AL refuses to make another.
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

    // A streamed voice loops by its decoder going round; AL's own looping would repeat a queue.
    static void Apply(Voice& v, const VoiceParams& p) {
        alSourcef(v.source, AL_GAIN, p.gain());
        alSourcef(v.source, AL_PITCH, p.pitch);
        alSourcei(v.source, AL_LOOPING, p.loop && !v.stream ? AL_TRUE : AL_FALSE);
        if (v.stream) {
            if (p.loop && !v.stream->loop && v.stream->ended) {
                v.stream->ended = false; // looping again before the last piece went: go round
            }
            // Takes effect at the next Refill. Pieces already queued were decoded under the old
            // setting, so the change can be heard up to a second late at pitch 1.
            v.stream->loop = p.loop;
        }
    }
};

// Opens the device, then the context, and undoes both if either step fails, so a half-opened
// device does not linger in silent mode.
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

// Tears down in dependency order: voices let go of their buffers, sources are deleted before the
// clip buffers they might refer to, and the context must stay current until the last AL object is
// gone.
OpenAlBackend::~OpenAlBackend() {
    if (impl_->silent()) {
        return;
    }
    for (auto& [id, voice] : impl_->voices) {
        impl_->Release(voice);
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

int OpenAlBackend::StreamCount() const {
    int n = 0;
    for (const auto& [id, voice] : impl_->voices) {
        n += voice.stream != nullptr;
    }
    return n;
}

std::optional<size_t> OpenAlBackend::StreamPosition(VoiceId id) const {
    auto it = impl_->voices.find(id);
    if (it == impl_->voices.end() || !it->second.stream) {
        return std::nullopt;
    }
    return it->second.stream->decoder->position();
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
    // AL_LOOPING is kept off for streams, so their answer comes from the stream's own flag.
    out.looping = it->second.stream ? it->second.stream->loop : looping == AL_TRUE;
    return out;
}

// Feeding comes first because it is the refill that finds a decoder exhausted; a voice whose end
// is discovered there can then be released in the same frame.
void OpenAlBackend::Advance(double realTime, double gameTime) {
    if (impl_->silent()) {
        impl_->silence.Advance(realTime, gameTime);
        return;
    }
    impl_->FeedStreams();
    impl_->ReleaseFinished();
    // A clip nobody holds any more (no field, no registry entry, no voice) takes its buffer along.
    for (auto it = impl_->buffers.begin(); it != impl_->buffers.end();) {
        if (it->second.clip.expired()) {
            // An expired clip has no voice left, since each voice holds a shared_ptr, so no source
            // is still using this buffer.
            alDeleteBuffers(1, &it->second.id);
            it = impl_->buffers.erase(it);
        } else {
            ++it;
        }
    }
    impl_->CheckError("a frame's update");
}

// Does nothing for a null clip, a failed upload or a full pool; the id then stays unknown and
// State answers Gone.
void OpenAlBackend::Start(VoiceId id, const std::shared_ptr<const AudioClip>& clip, const VoiceLabel& label,
                          const VoiceParams& params) {
    if (impl_->silent()) {
        impl_->silence.Start(id, clip, label, params);
        return;
    }
    if (!clip) {
        return;
    }
    const ALuint buffer = clip->streamed() ? 0 : impl_->BufferFor(clip);
    if (!buffer && !clip->streamed()) {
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
    Impl::Voice voice;
    voice.source = source;
    voice.clip = clip;
    if (clip->streamed()) {
        // Queuing is an error on a source that has a static buffer attached, so the source is
        // cleared before StartStream queues onto it.
        alSourcei(source, AL_BUFFER, 0);
        if (!impl_->StartStream(voice, params.loop)) {
            impl_->freeSources.push_back(source);
            return;
        }
    } else {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    }
    // Comes after StartStream, which sets voice.stream, and before playing, so that the first
    // samples already have the right gain and pitch.
    Impl::Apply(voice, params);
    alSourcePlay(source);
    impl_->voices[id] = std::move(voice);
    impl_->CheckError("starting a voice");
}

void OpenAlBackend::Update(VoiceId id, const VoiceParams& params) {
    if (impl_->silent()) {
        impl_->silence.Update(id, params);
        return;
    }
    if (auto it = impl_->voices.find(id); it != impl_->voices.end()) {
        Impl::Apply(it->second, params);
    }
}

// Works from both the AL state and the paused flag. Pausing a voice that has already finished
// leaves the flag clear, so State can still release it.
void OpenAlBackend::SetPaused(VoiceId id, bool paused) {
    if (impl_->silent()) {
        impl_->silence.SetPaused(id, paused);
        return;
    }
    auto it = impl_->voices.find(id);
    if (it == impl_->voices.end()) {
        return;
    }
    Impl::Voice& v = it->second;
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) {
        alSourcePause(v.source);
        v.paused = true;
    } else if (!paused && v.paused) {
        v.paused = false;
        // A starved stream was never AL-paused; either way it goes on from where it was.
        if (state == AL_PAUSED || (v.stream && state == AL_STOPPED)) {
            alSourcePlay(v.source);
        }
    } else if (paused && v.stream && state == AL_STOPPED && !impl_->Finished(v)) {
        // The source is already stopped, so only the flag is set; it keeps FeedStreams from
        // restarting the voice once new pieces are queued.
        v.paused = true;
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

// Not a pure query: a voice found finished is released and erased here, without waiting for the
// next Advance.
VoiceState OpenAlBackend::State(VoiceId id) {
    if (impl_->silent()) {
        return impl_->silence.State(id);
    }
    auto it = impl_->voices.find(id);
    if (it == impl_->voices.end()) {
        return VoiceState::Gone;
    }
    // Checked before the AL state, because a stream paused while starved has a stopped source.
    if (it->second.paused) {
        return VoiceState::Paused;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
        return VoiceState::Playing;
    }
    if (state == AL_PAUSED) {
        return VoiceState::Paused;
    }
    if (!impl_->Finished(it->second)) {
        return VoiceState::Playing; // a starved stream, fed again next frame
    }
    impl_->Release(it->second);
    impl_->voices.erase(it);
    return VoiceState::Gone;
}

} // namespace platform
