#pragma once
// What the game's audio sources ask of a sound device, over opaque source ids. The AudioSystem
// picks one backend at start-up: OpenAL on the desktop, the null backend headless or when no
// device opens. Sources never know which one runs.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "host/core/Math.h"

namespace qv {

class AudioClip;

using SourceId = std::uint32_t;  // 0 is never issued
constexpr SourceId kNoSource = 0;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;

    virtual SourceId CreateSource() = 0;
    virtual void DestroySource(SourceId id) = 0;
    // Who the source belongs to (the object's path), for records and messages.
    virtual void SetOwner(SourceId id, const std::string& path) = 0;

    virtual void SetClip(SourceId id, std::shared_ptr<const AudioClip> clip) = 0;
    virtual void SetVolume(SourceId id, float volume) = 0;
    virtual void SetLoop(SourceId id, bool loop) = 0;
    // 0: heard the same everywhere; 1: placed in the world and fading with distance.
    virtual void SetSpatialBlend(SourceId id, float blend) = 0;
    virtual void SetDistanceRange(SourceId id, float minDistance, float maxDistance) = 0;
    virtual void SetPosition(SourceId id, const Vec3& position) = 0;

    // Plays the source's clip from its start (again, if it is playing).
    virtual void Play(SourceId id) = 0;
    // Plays `clip` once over whatever the source plays, at the source's volume times `volumeScale`.
    virtual void PlayOneShot(SourceId id, std::shared_ptr<const AudioClip> clip, float volumeScale) = 0;
    // Stops the clip and every one-shot of the source.
    virtual void Stop(SourceId id) = 0;
    // Whether the clip or any one-shot of the source is still sounding.
    virtual bool IsPlaying(SourceId id) const = 0;

    virtual void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) = 0;
    // Once a frame, after the sources and the listener have moved.
    virtual void Update() {}
};

// Inverse-distance roll-off, held at 1 inside `minDistance` and at its value at `maxDistance`
// beyond it.
inline float DistanceGain(float distance, float minDistance, float maxDistance) {
    const float lo = std::max(minDistance, 1e-3f);
    const float hi = std::max(maxDistance, lo);
    return lo / std::clamp(distance, lo, hi);
}

// The gain a source is heard at: full volume when non-positional, rolled off when positional,
// in proportion between.
inline float SpatialGain(float volume, float blend, float distance, float minDistance, float maxDistance) {
    const float b = std::clamp(blend, 0.0f, 1.0f);
    return volume * ((1.0f - b) + b * DistanceGain(distance, minDistance, maxDistance));
}

}  // namespace qv
