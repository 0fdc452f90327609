#pragma once
// The sound of the running engine: one backend, chosen when the system is made, and the audio
// sources that play through it. In the rendering phase (which runs even while the game is
// paused) the listener moves to the main camera (or to an active AudioListener's object, facing
// as the camera does) and each source to its object.
//
//   headless:  AudioSystem audio(std::make_unique<NullAudio>());
//   desktop:   AudioSystem audio(OpenDesktopAudio());
//
// Without an AudioSystem the sources keep their fields and play nothing.
#include <memory>
#include <vector>

#include "host/audio/AudioBackend.h"
#include "host/core/Engine.h"

namespace qv {

class AudioListener;
class AudioSource;
class NullAudio;

class AudioSystem final : public EngineSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem& current();
    static AudioSystem* find();  // null when there is none

    AudioBackend& backend() { return *backend_; }
    // The null backend's record of what played; null when another backend runs.
    NullAudio* nullAudio();

    void Render() override;

    // ---- Used by the sources.
    SourceId Attach(AudioSource& source);
    void Detach(AudioSource& source);
    void AttachListener(AudioListener& listener);
    void DetachListener(AudioListener& listener);

private:
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
};

// OpenAL on `deviceName` (null: the default device); the null backend, with a log line saying
// why, when no device opens.
std::unique_ptr<AudioBackend> OpenDesktopAudio(const char* deviceName = nullptr);

}  // namespace qv
