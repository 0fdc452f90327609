/*
 * Links the engine's rendering phase to one audio backend. Sources and listeners find the system
 * through currentSystem and register themselves; the lists hold plain pointers and own nothing, so
 * each object must detach before it dies. Each Render() sets the listener first, then syncs the
 * active sources, then lets the backend update.
 */
#include "host/audio/AudioSystem.h"

#include <stdexcept>

#include "host/audio/AudioListener.h"
#include "host/audio/AudioSource.h"
#include "host/audio/NullAudio.h"
#include "host/audio/OpenAlAudio.h"
#include "host/core/Log.h"
#include "host/render/Camera.h"

namespace qv {
namespace {

AudioSystem* currentSystem = nullptr;

}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    // Thrown before anything is registered, so a refused second system leaves the first one in
    // place.
    if (currentSystem) throw std::logic_error("only one audio system may exist at a time");
    if (!backend_) backend_ = std::make_unique<NullAudio>();
    currentSystem = this;
    Engine::current().AddSystem(this);
}

// Detaching a source erases it from sources_, so the loop here walks a copy of the list.
AudioSystem::~AudioSystem() {
    if (Engine::exists()) Engine::current().RemoveSystem(this);
    // Sources outliving the system go quiet and forget their backend ids.
    for (AudioSource* s : std::vector<AudioSource*>(sources_)) s->Detach();
    if (currentSystem == this) currentSystem = nullptr;
}

AudioSystem& AudioSystem::current() {
    if (!currentSystem) throw std::logic_error("no audio system");
    return *currentSystem;
}

AudioSystem* AudioSystem::find() { return currentSystem; }

NullAudio* AudioSystem::nullAudio() { return dynamic_cast<NullAudio*>(backend_.get()); }

SourceId AudioSystem::Attach(AudioSource& source) {
    sources_.push_back(&source);
    return backend_->CreateSource();
}

void AudioSystem::Detach(AudioSource& source) { std::erase(sources_, &source); }

void AudioSystem::AttachListener(AudioListener& listener) { listeners_.push_back(&listener); }
void AudioSystem::DetachListener(AudioListener& listener) { std::erase(listeners_, &listener); }

void AudioSystem::Render() {
    // With no main camera the backend keeps the listener it was last given, but sources are still
    // synced.
    if (Camera* camera = Camera::main()) {
        const Transform& t = camera->transform();
        Vec3 at = t.position();
        for (const AudioListener* listener : listeners_)
            if (listener->isActiveAndEnabled()) {
                // The first active listener in order of attachment wins; later ones are ignored
                // while it stays active.
                at = listener->transform().position();
                break;
            }
        backend_->SetListener(at, t.forward(), t.up());
    }
    for (AudioSource* s : sources_)
        if (s->isActiveAndEnabled()) s->Sync();
    // Comes last, so the backend updates with this frame's positions and settings.
    backend_->Update();
}

std::unique_ptr<AudioBackend> OpenDesktopAudio(const char* deviceName) {
    std::string error;
    if (auto openal = OpenAlAudio::Open(deviceName, error)) {
        Log::Info("audio: playing on '" + openal->deviceName() + "'");
        return openal;
    }
    Log::Warning("audio: " + error + "; the game runs without sound");
    return std::make_unique<NullAudio>();
}

}  // namespace qv
