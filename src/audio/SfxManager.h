#pragma once
// The sound-effect settings on the audio object "AudioManager": the effect volume in use and the
// one it returns to. The clip lists of each sound join here with the audio.
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class SfxManager final : public Component {
public:
    float defaultVolume = 0.6f;
    float oriDefaultVolume = 0.6f;

    void Awake() override { defaultVolume = oriDefaultVolume; }

    static void Describe(ClassInfo<SfxManager>& c) {
        c.field("defaultVolume", &SfxManager::defaultVolume).field("oriDefaultVolume", &SfxManager::oriDefaultVolume);
    }
};

}  // namespace qv
