#pragma once
// The desktop backend: OpenAL Soft. Each source plays on device voices taken only while it
// sounds (its clip on one, each one-shot on its own), so a scene full of quiet sources costs
// no device voices. Gains are worked out here (SpatialGain) rather than by OpenAL's distance
// models, so 2D/3D blending and the clamped roll-off are the same as the null backend's
// arithmetic; OpenAL only pans. Only mono clips are placed; stereo clips play as they are.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/audio/AudioBackend.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace qv {

class OpenAlAudio final : public AudioBackend {
public:
    // Opens `deviceName` (null: the default device); null, with the reason in `error`, when
    // there is no device.
    static std::unique_ptr<OpenAlAudio> Open(const char* deviceName, std::string& error);
    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    const char* name() const override { return "openal"; }

    SourceId CreateSource() override;
    void DestroySource(SourceId id) override;
    void SetOwner(SourceId id, const std::string& path) override;
    void SetClip(SourceId id, std::shared_ptr<const AudioClip> clip) override;
    void SetVolume(SourceId id, float volume) override;
    void SetLoop(SourceId id, bool loop) override;
    void SetSpatialBlend(SourceId id, float blend) override;
    void SetDistanceRange(SourceId id, float minDistance, float maxDistance) override;
    void SetPosition(SourceId id, const Vec3& position) override;
    void Play(SourceId id) override;
    void PlayOneShot(SourceId id, std::shared_ptr<const AudioClip> clip, float volumeScale) override;
    void Stop(SourceId id) override;
    bool IsPlaying(SourceId id) const override;
    void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) override;
    void Update() override;

    // The gain the device plays the source's clip at now; none while the clip is not sounding.
    std::optional<float> clipGain(SourceId id) const;
    std::string deviceName() const;

private:
    struct Voice {
        unsigned al = 0;  // an OpenAL source name
        float scale = 1.0f;
    };
    struct Source {
        std::string owner;
        std::shared_ptr<const AudioClip> clip;
        float volume = 1.0f;
        float spatialBlend = 0.0f;
        float minDistance = 1.0f;
        float maxDistance = 500.0f;
        Vec3 position{0.0f};
        bool loop = false;
        Voice clipVoice;  // al == 0 while the clip is not sounding
        std::vector<Voice> oneShots;
    };

    OpenAlAudio(ALCdevice_struct* device, ALCcontext_struct* context);
    Source* find(SourceId id);
    const Source* find(SourceId id) const;
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    bool StartVoice(Source& source, Voice& voice, const std::shared_ptr<const AudioClip>& clip, bool loop);
    void Place(const Source& source, const Voice& voice) const;
    void PlaceAll(const Source& source) const;
    void Release(Voice& voice);
    void ReleaseAll(Source& source);
    bool Sounding(const Voice& voice) const;

    ALCdevice_struct* device_ = nullptr;
    ALCcontext_struct* context_ = nullptr;
    std::map<SourceId, Source> sources_;
    SourceId nextId_ = 1;
    std::vector<unsigned> idleVoices_;
    struct Buffer {
        std::shared_ptr<const AudioClip> clip;  // keeps the key alive
        unsigned al = 0;
    };
    std::map<const AudioClip*, Buffer> buffers_;
    Vec3 listener_{0.0f};
    bool warnedNoVoice_ = false;
};

}  // namespace qv
