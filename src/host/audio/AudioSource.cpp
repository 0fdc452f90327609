/*
 * Turns the public fields of a source into backend calls. Play and PlayOneShot go through
 * CanPlay(), which attaches to the AudioSystem if needed and runs Sync(), so the backend has the
 * current fields before a sound starts. AudioSystem::Render() also runs Sync() for active sources,
 * which sends the position and those fields that differ from applied_, the values last sent.
 * Detach() may come from OnDestroy, the destructor or the dying system; a repeated call does
 * nothing.
 */
#include "host/audio/AudioSource.h"

#include "host/audio/AudioSystem.h"
#include "host/core/Log.h"

namespace qv {

AudioSource::~AudioSource() { Detach(); }

void AudioSource::Awake() { Attach(); }

void AudioSource::OnEnable() {
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Detach(); }

bool AudioSource::Attach() {
    if (system_) return true;
    system_ = AudioSystem::find();
    if (!system_) return false;
    id_ = system_->Attach(*this);
    // A new backend source knows none of our values. The -1 defaults differ from ordinary
    // settings, so the next Sync() sends them all.
    applied_ = Applied{};
    return true;
}

void AudioSource::Detach() {
    if (!system_) return;
    // The backend needs id_, so this comes before the id and the system pointer are cleared.
    system_->backend().DestroySource(id_);
    system_->Detach(*this);
    system_ = nullptr;
    id_ = kNoSource;
}

AudioBackend& AudioSource::backend() const { return system_->backend(); }

void AudioSource::Sync() {
    if (!system_) return;
    AudioBackend& b = backend();
    if (applied_.clip != clip.name) {
        applied_.clip = clip.name;
        // The clip is looked up only when its name changes, not at each frame. An empty name
        // clears the backend's clip.
        b.SetClip(id_, clip.empty() ? nullptr : AudioClip::Load(clip.name));
    }
    if (applied_.volume != volume) b.SetVolume(id_, applied_.volume = volume);
    // applied_.loop is an int so that -1 can mean "not sent yet", which matches neither false (0)
    // nor true (1).
    if (applied_.loop != static_cast<int>(loop)) b.SetLoop(id_, (applied_.loop = loop) != 0);
    if (applied_.spatialBlend != spatialBlend) b.SetSpatialBlend(id_, applied_.spatialBlend = spatialBlend);
    if (applied_.minDistance != minDistance || applied_.maxDistance != maxDistance)
        b.SetDistanceRange(id_, applied_.minDistance = minDistance, applied_.maxDistance = maxDistance);
    b.SetPosition(id_, transform().position());
}

bool AudioSource::CanPlay(const char* what) {
    if (isDestroying()) return false;
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on '" + gameObject().path() + "': cannot " + what + " while inactive");
        return false;
    }
    if (!Attach()) return false;
    // Without this, a clip or volume set just before Play() would reach the backend only at the
    // next Render(), after the sound had started.
    Sync();
    backend().SetOwner(id_, gameObject().path());
    return true;
}

void AudioSource::Play() {
    if (CanPlay("play")) backend().Play(id_);
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (oneShot.empty() || !CanPlay("play a one-shot")) return;
    if (auto loaded = AudioClip::Load(oneShot.name)) backend().PlayOneShot(id_, std::move(loaded), volumeScale);
}

void AudioSource::Stop() {
    if (system_) backend().Stop(id_);
}

bool AudioSource::isPlaying() const { return system_ && backend().IsPlaying(id_); }

void AudioSource::Describe(ClassInfo<AudioSource>& c) {
    c.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .property<bool>("isPlaying", [](AudioSource& s) { return s.isPlaying(); })
        .op("Play", &AudioSource::Play)
        .op("Stop", &AudioSource::Stop)
        .op("PlayOneShot", &AudioSource::PlayOneShot)
        .op<void, AudioClipRef>("PlayOneShot", std::function<void(AudioSource&, AudioClipRef)>(
                                                   [](AudioSource& s, AudioClipRef one) { s.PlayOneShot(one); }));
}

}  // namespace qv
