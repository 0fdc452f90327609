#pragma once
// Where the game is heard from. Without one the main camera hears; with one (the hero, in a
// top-down view whose camera hangs far above the ground) sounds are heard from its position but
// still face as the camera does, so left and right stay the screen's left and right.
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class AudioSystem;

class AudioListener final : public Component {
public:
    ~AudioListener() override;
    void Awake() override;
    void OnDestroy() override;

    static void Describe(ClassInfo<AudioListener>&) {}

private:
    void Detach();
    AudioSystem* system_ = nullptr;
};

}  // namespace qv
