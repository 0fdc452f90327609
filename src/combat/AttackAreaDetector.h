#pragma once
// A tower's range: a capsule trigger volume two levels below the tower that hands the monsters
// inside it to the tower, and the ring on the ground that shows the reach while the hero stands
// on the tower.
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class TowerController;

class AttackAreaDetector final : public Component {
public:
    static constexpr float kShowRingWithinSquared = 2.0f;

    Ref<GameObject> AttackRangeImage;  // the ring on the ground
    float preRange = 100.0f;           // the range the volume stands for now, percent of the reach
    Ref<TowerController> towerCon;

    // 100 is the configured reach, 150 one and a half times it.
    void SetRange(float newRange);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Describe(ClassInfo<AttackAreaDetector>& c);
};

}  // namespace qv
