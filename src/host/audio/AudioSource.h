#pragma once
// A sound player on a scene object: its clip, how loud, whether it loops or starts by itself,
// and how it sits in the world (spatialBlend 0 is heard the same everywhere, 1 comes from the
// object and rolls off with distance between minDistance and maxDistance). One-shots play over
// whatever the source is playing. A source whose object goes inactive or is destroyed stops.
//
// Sound runs on the device's clock, not game time: pausing the game (time scale 0) leaves music
// and effects playing to their end.
#include <memory>
#include <string>

#include "host/audio/AudioBackend.h"
#include "host/audio/AudioClip.h"
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class AudioSystem;

class AudioSource final : public Component {
public:
    AudioClipRef clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = true;  // plays `clip` each time the source becomes enabled and active
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    ~AudioSource() override;

    void Play();
    void Stop();
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1.0f);
    bool isPlaying() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(ClassInfo<AudioSource>& c);

    // The backend's id for this source; none until it first meets an AudioSystem.
    SourceId sourceId() const { return id_; }

    // ---- Used by the AudioSystem.
    // Hands the fields and the object's place to the backend.
    void Sync();
    void Detach();

private:
    struct Applied {
        std::string clip;
        float volume = -1.0f;
        int loop = -1;
        float spatialBlend = -1.0f;
        float minDistance = -1.0f;
        float maxDistance = -1.0f;
    };

    bool Attach();
    bool CanPlay(const char* what);
    AudioBackend& backend() const;

    AudioSystem* system_ = nullptr;
    SourceId id_ = kNoSource;
    Applied applied_;
};

}  // namespace qv
