/*
 * Keeps its object across scene loads, unless it is being destroyed.
 */
#include "audio/AudioManager.h"

#include "host/core/Engine.h"

namespace qv {

void AudioManager::Start() {
    if (!gameObject().isDestroying()) KeepAcrossLoads(&gameObject());
}

}  // namespace qv
