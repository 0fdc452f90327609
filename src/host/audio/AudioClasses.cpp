#include "host/audio/AudioClasses.h"

#include "host/Registry.h"
#include "host/audio/AudioSource.h"

namespace qv {

void RegisterAudioClasses() { Registry::Add<AudioSource>("AudioSource"); }

}  // namespace qv
