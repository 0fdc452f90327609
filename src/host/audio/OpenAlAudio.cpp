/*
 * Plays sources through OpenAL voices. Volume, blend, range and position are stored per source id,
 * and a change is passed on at once to the voices that source holds. Starting a sound uploads its
 * clip to a device buffer the first time, takes a voice from the idle list or asks the device for
 * a new one, and places it before it starts. Update() has to run regularly, since it returns
 * finished voices to the idle list. Calls with an unknown id do nothing.
 */
#include "host/audio/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <alsa/error.h>

#include <cstdlib>

#include "host/audio/AudioClip.h"
#include "host/core/Log.h"

namespace qv {
namespace {

// The game's world has +X right, +Y up and looks along +Z; OpenAL's looks along -Z. Mirroring Z
// keeps left and right where the player sees them.
void ToAl(const Vec3& v, ALfloat out[3]) {
    // Serves positions and directions alike: (1, 2, 3) becomes (1, 2, -3).
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// Positional sources are placed in the world; those that lean to non-positional play at the
// listener, unpanned.
constexpr float kPlacedFromBlend = 0.5f;

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card ALSA and OpenAL Soft print lines of their own before the game's one clear
// warning: both are kept off standard error (OpenAL Soft's unless ALSOFT_LOGLEVEL asks for them).
void QuietSoundLibraries() {
    // The last 0 means "do not overwrite", so a level already set in the environment stays. This
    // has to run before the device is opened.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    snd_lib_error_set_handler(IgnoreAlsaError);
}

}  // namespace

std::unique_ptr<OpenAlAudio> OpenAlAudio::Open(const char* deviceName, std::string& error) {
    QuietSoundLibraries();
    ALCdevice* device = alcOpenDevice(deviceName);
    if (!device) {
        error = deviceName ? std::string("cannot open sound device '") + deviceName + "'" : "no sound device";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        // Undone in reverse order: a device cannot be closed while it still has a context.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "cannot start sound on the device";
        return nullptr;
    }
    alDistanceModel(AL_NONE);  // the roll-off is ours: see SpatialGain
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(device, context));
}

OpenAlAudio::OpenAlAudio(ALCdevice_struct* device, ALCcontext_struct* context) : device_(device), context_(context) {}

OpenAlAudio::~OpenAlAudio() {
    // The order matters. Voices let go of their buffers first, because OpenAL refuses to delete a
    // buffer still attached to a source. Voices and buffers go while the context is current, and
    // the context must be released before it is destroyed and the device closed.
    for (auto& [id, source] : sources_) ReleaseAll(source);
    sources_.clear();
    if (!idleVoices_.empty()) alDeleteSources(static_cast<ALsizei>(idleVoices_.size()), idleVoices_.data());
    for (auto& [key, buffer] : buffers_) alDeleteBuffers(1, &buffer.al);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

std::string OpenAlAudio::deviceName() const {
    const ALCchar* n = alcGetString(device_, ALC_DEVICE_SPECIFIER);
    return n ? n : "";
}

OpenAlAudio::Source* OpenAlAudio::find(SourceId id) {
    auto it = sources_.find(id);
    return it == sources_.end() ? nullptr : &it->second;
}

const OpenAlAudio::Source* OpenAlAudio::find(SourceId id) const {
    auto it = sources_.find(id);
    return it == sources_.end() ? nullptr : &it->second;
}

SourceId OpenAlAudio::CreateSource() {
    const SourceId id = nextId_++;
    sources_.emplace(id, Source{});
    return id;
}

void OpenAlAudio::DestroySource(SourceId id) {
    if (Source* s = find(id)) {
        // The voice names are kept only in this record, so they must go back to the idle list
        // before it is erased.
        ReleaseAll(*s);
        sources_.erase(id);
    }
}

void OpenAlAudio::SetOwner(SourceId id, const std::string& path) {
    if (Source* s = find(id)) s->owner = path;
}

void OpenAlAudio::SetClip(SourceId id, std::shared_ptr<const AudioClip> clip) {
    Source* s = find(id);
    if (!s || s->clip == clip) return;
    // Only the clip's own voice is cut off; one-shots of the source play on.
    Release(s->clipVoice);  // a new clip waits for its Play
    s->clip = std::move(clip);
}

void OpenAlAudio::SetVolume(SourceId id, float volume) {
    if (Source* s = find(id); s && s->volume != volume) {
        s->volume = volume;
        PlaceAll(*s);
    }
}

void OpenAlAudio::SetLoop(SourceId id, bool loop) {
    Source* s = find(id);
    if (!s || s->loop == loop) return;
    s->loop = loop;
    // A voice already sounding is changed in place. With looping turned off it plays to the end of
    // its current pass and stops there.
    if (s->clipVoice.al) alSourcei(s->clipVoice.al, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlAudio::SetSpatialBlend(SourceId id, float blend) {
    if (Source* s = find(id); s && s->spatialBlend != blend) {
        s->spatialBlend = blend;
        PlaceAll(*s);
    }
}

void OpenAlAudio::SetDistanceRange(SourceId id, float minDistance, float maxDistance) {
    Source* s = find(id);
    if (!s || (s->minDistance == minDistance && s->maxDistance == maxDistance)) return;
    s->minDistance = minDistance;
    s->maxDistance = maxDistance;
    PlaceAll(*s);
}

void OpenAlAudio::SetPosition(SourceId id, const Vec3& position) {
    // AudioSource sends its position at every sync, so this test spares the device calls for
    // sources that stand still.
    if (Source* s = find(id); s && s->position != position) {
        s->position = position;
        PlaceAll(*s);
    }
}

void OpenAlAudio::Play(SourceId id) {
    Source* s = find(id);
    if (!s || !s->clip) return;
    // The old voice goes to the back of the idle list, where StartVoice() picks it up again, so a
    // replay starts from the beginning without needing a second voice.
    Release(s->clipVoice);
    StartVoice(*s, s->clipVoice, s->clip, s->loop);
}

void OpenAlAudio::PlayOneShot(SourceId id, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    Source* s = find(id);
    if (!s || !clip) return;
    Voice voice;
    // The scale stays with the voice, so later volume changes keep it: at scale 0.5, a source
    // volume going from 1.0 to 0.4 takes the one-shot from 0.5 to 0.2 before the spatial part.
    voice.scale = volumeScale;
    // A voice that could not start is not listed, so oneShots receives only voices with a device
    // source.
    if (StartVoice(*s, voice, clip, false)) s->oneShots.push_back(voice);
}

void OpenAlAudio::Stop(SourceId id) {
    if (Source* s = find(id)) ReleaseAll(*s);
}

bool OpenAlAudio::IsPlaying(SourceId id) const {
    const Source* s = find(id);
    if (!s) return false;
    if (Sounding(s->clipVoice)) return true;
    for (const Voice& v : s->oneShots)
        if (Sounding(v)) return true;
    return false;
}

void OpenAlAudio::SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) {
    ALfloat p[3], orientation[6];
    ToAl(position, p);
    ToAl(forward, orientation);
    ToAl(up, orientation + 3);
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, orientation);
    // Gains depend on the distance to the listener and are worked out here, so a moved listener
    // changes them for each source. Turning alone changes no distance, and OpenAL pans from the
    // orientation set above.
    if (listener_ != position) {
        listener_ = position;
        for (const auto& [id, source] : sources_) PlaceAll(source);
    }
}

void OpenAlAudio::Update() {
    // Voices that have finished go back to the idle list.
    for (auto& [id, source] : sources_) {
        // A looping voice stays in the playing state, so it is kept until it is stopped or its
        // looping ends.
        if (source.clipVoice.al && !Sounding(source.clipVoice)) Release(source.clipVoice);
        std::erase_if(source.oneShots, [this](Voice& v) {
            if (Sounding(v)) return false;
            Release(v);
            return true;
        });
    }
}

std::optional<float> OpenAlAudio::clipGain(SourceId id) const {
    const Source* s = find(id);
    // Checked first because a voice that has finished but not yet been collected by Update() still
    // has a gain to read.
    if (!s || !Sounding(s->clipVoice)) return std::nullopt;
    ALfloat gain = 0.0f;
    alGetSourcef(s->clipVoice.al, AL_GAIN, &gain);
    return gain;
}

// ---- Voices

unsigned OpenAlAudio::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    // The key is the clip's address. The entry also holds the clip, so that address cannot be
    // reused by another clip while the buffer exists.
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.al;
    const PcmSound& pcm = clip->sound();
    ALuint buffer = 0;
    // Clears any error left by earlier calls, so the check below speaks only for this upload.
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.samples.data(),
                 static_cast<ALsizei>(pcm.samples.size() * sizeof(std::int16_t)), pcm.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("audio clip '" + clip->name() + "': the sound device would not take it");
        if (buffer) alDeleteBuffers(1, &buffer);
        buffer = 0;
    }
    // A refused clip is stored too, with buffer 0. Later plays then fail quietly in StartVoice()
    // instead of trying again and logging each time.
    buffers_.emplace(clip.get(), Buffer{clip, buffer});
    return buffer;
}

// Fills in voice.al and starts it; on false voice.al is left as it was. Callers pass a voice that
// holds no device source, since an old name would be overwritten and lost.
bool OpenAlAudio::StartVoice(Source& source, Voice& voice, const std::shared_ptr<const AudioClip>& clip, bool loop) {
    const ALuint buffer = BufferFor(clip);
    if (!buffer) return false;
    if (!idleVoices_.empty()) {
        voice.al = idleVoices_.back();
        idleVoices_.pop_back();
    } else {
        alGetError();
        ALuint al = 0;
        alGenSources(1, &al);
        if (alGetError() != AL_NO_ERROR) {
            // Warned once per backend, as a busy scene could otherwise log this at every shot.
            if (!warnedNoVoice_) Log::Warning("audio: the sound device has no free voice; '" + clip->name() +
                                              "' on '" + source.owner + "' is not heard");
            warnedNoVoice_ = true;
            return false;
        }
        voice.al = al;
    }
    alSourcei(voice.al, AL_BUFFER, static_cast<ALint>(buffer));
    // A reused voice still has the looping, gain and position of its last sound. Looping is set
    // here and the rest by Place(), both before the start, so nothing is heard with old settings.
    alSourcei(voice.al, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    Place(source, voice);
    alSourcePlay(voice.al);
    return true;
}

void OpenAlAudio::Place(const Source& source, const Voice& voice) const {
    if (!voice.al) return;
    const float distance = glm::length(source.position - listener_);
    // The gain uses the exact blend, while the placing below is either/or. At blend 0.4 the
    // distance still goes into the gain, but the sound has no direction.
    const float gain = SpatialGain(source.volume * voice.scale, source.spatialBlend, distance, source.minDistance,
                                   source.maxDistance);
    alSourcef(voice.al, AL_GAIN, gain);
    if (source.spatialBlend >= kPlacedFromBlend) {
        ALfloat p[3];
        ToAl(source.position, p);
        alSourcei(voice.al, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcefv(voice.al, AL_POSITION, p);
    } else {
        // Relative to the listener at offset zero, so it stays centred wherever the listener goes.
        alSourcei(voice.al, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(voice.al, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
}

void OpenAlAudio::PlaceAll(const Source& source) const {
    Place(source, source.clipVoice);
    for (const Voice& v : source.oneShots) Place(source, v);
}

void OpenAlAudio::Release(Voice& voice) {
    if (!voice.al) return;
    // Stopped first, because OpenAL does not allow the buffer of a playing source to be changed.
    alSourceStop(voice.al);
    alSourcei(voice.al, AL_BUFFER, 0);
    // Kept for reuse rather than deleted; the destructor deletes the idle voices. Zeroing the name
    // makes a second release do nothing, so the same voice cannot enter the list twice.
    idleVoices_.push_back(voice.al);
    voice.al = 0;
}

void OpenAlAudio::ReleaseAll(Source& source) {
    Release(source.clipVoice);
    for (Voice& v : source.oneShots) Release(v);
    source.oneShots.clear();
}

bool OpenAlAudio::Sounding(const Voice& voice) const {
    if (!voice.al) return false;
    // Starts as stopped, so a query that fails and writes nothing reads as not sounding.
    ALint state = AL_STOPPED;
    alGetSourcei(voice.al, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

}  // namespace qv
