#pragma once
// The headless backend, and the fallback when no sound device opens. It plays nothing but keeps
// time: a source is playing for its clip's length (for ever when looping), and every play is
// written down so tests and scripts can check what would have been heard (the latest ones: a run
// of hours keeps no more than kPlayedKept to kPlayedKept * 2 of them).
//
// Playback runs on the engine's unscaled clock, as a device would: sound goes on while the game
// is paused (time scale 0), so the music keeps playing and its tracks still end and change.
// The record notes game time, the clock the game's rules are written in.
#include <map>
#include <vector>

#include "host/audio/AudioBackend.h"

namespace qv {

struct PlayedSound {
    std::string clip;
    float volume = 0.0f;        // the source's volume, times the scale for a one-shot
    std::string source;         // path of the source's object
    double time = 0.0;          // game time of the play
    bool oneShot = false;
    float spatialBlend = 0.0f;  // of the source at the time
};

class NullAudio final : public AudioBackend {
public:
    static constexpr std::size_t kPlayedKept = 10000;

    const char* name() const override { return "null"; }

    SourceId CreateSource() override;
    void DestroySource(SourceId id) override;
    void SetOwner(SourceId id, const std::string& path) override;
    void SetClip(SourceId id, std::shared_ptr<const AudioClip> clip) override;
    void SetVolume(SourceId id, float volume) override;
    void SetLoop(SourceId id, bool loop) override;
    void SetSpatialBlend(SourceId id, float blend) override;
    void SetDistanceRange(SourceId, float, float) override {}
    void SetPosition(SourceId, const Vec3&) override {}
    void Play(SourceId id) override;
    void PlayOneShot(SourceId id, std::shared_ptr<const AudioClip> clip, float volumeScale) override;
    void Stop(SourceId id) override;
    bool IsPlaying(SourceId id) const override;
    void SetListener(const Vec3& position, const Vec3&, const Vec3&) override { listenerPosition = position; }
    Vec3 listenerPosition{0.0f};  // where the last frame heard from

    const std::vector<PlayedSound>& played() const { return played_; }
    void ClearPlayed() { played_.clear(); }
    std::size_t sourceCount() const { return sources_.size(); }

private:
    struct Source {
        std::string owner;
        std::shared_ptr<const AudioClip> clip;
        float volume = 1.0f;
        float spatialBlend = 0.0f;
        bool loop = false;
        bool clipPlaying = false;
        double clipStarted = 0.0;
        std::vector<double> oneShotEnds;
    };
    Source* find(SourceId id);
    const Source* find(SourceId id) const;
    void Note(const Source& source, const AudioClip& clip, float volume, bool oneShot);

    std::map<SourceId, Source> sources_;
    SourceId nextId_ = 1;
    std::vector<PlayedSound> played_;
};

}  // namespace qv
