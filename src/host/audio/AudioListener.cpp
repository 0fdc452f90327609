/*
 * Enters this listener in the current AudioSystem on Awake and takes it out once, whether
 * OnDestroy or the destructor comes first.
 */
#include "host/audio/AudioListener.h"

#include "host/audio/AudioSystem.h"

namespace qv {

AudioListener::~AudioListener() { Detach(); }

void AudioListener::Awake() {
    if (system_) return;
    system_ = AudioSystem::find();
    if (system_) system_->AttachListener(*this);
}

void AudioListener::OnDestroy() { Detach(); }

void AudioListener::Detach() {
    if (!system_) return;
    system_->DetachListener(*this);
    system_ = nullptr;
}

}  // namespace qv
