#pragma once
// Marks the audio object "AudioManager" (music and effect settings) to live on across scene
// changes; a copy brought in by a later scene gives way to the kept one (MusicManager).
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class AudioManager final : public Component {
public:
    void Start() override;

    static void Describe(ClassInfo<AudioManager>&) {}
};

}  // namespace qv
