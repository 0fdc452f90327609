/*
 * Adds the audio source and listener classes to the Registry under their fixed names.
 */
#include "host/audio/AudioClasses.h"

#include "host/audio/AudioListener.h"
#include "host/audio/AudioSource.h"
#include "host/core/Registry.h"

namespace qv {

void RegisterAudioClasses() {
    Registry::Add<AudioSource>("AudioSource");
    Registry::Add<AudioListener>("AudioListener");
}

}  // namespace qv
