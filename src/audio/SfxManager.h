#pragma once
// The sound-effect settings on the audio object "AudioManager": the effect volume in use, the one
// it returns to, and the clips of each sound (one of a list is picked each time it plays).
#include <vector>

#include "host/audio/AudioClip.h"
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class SfxManager final : public Component {
public:
    using ClipList = std::vector<AudioClipRef>;

    float defaultVolume = 0.6f;
    float oriDefaultVolume = 0.6f;

    ClipList resPointHit2;
    ClipList resPointHit3;
    ClipList resPointHit4;
    ClipList delivery;
    ClipList gather;
    ClipList arrowShoot;
    ClipList heavyArrowShoot;
    ClipList bubble;
    ClipList brightBubble;
    ClipList money;
    ClipList heavyClick;
    ClipList cannonShoot;
    ClipList cannonBoom;
    ClipList buildingGetHit;
    ClipList buildingDestroy;
    ClipList playerAtk;
    ClipList playerSkill;
    ClipList gunShoot;
    ClipList mcGunShoot;

    void Awake() override { defaultVolume = oriDefaultVolume; }

    static void Describe(ClassInfo<SfxManager>& c);
};

}  // namespace qv
