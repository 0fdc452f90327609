#pragma once
// A tower's range: a capsule trigger volume two levels below the tower that hands the monsters
// inside it to the tower, and the ring on the ground that shows the reach while the hero stands
// on the tower. With the player's range rings on, every standing tower shows its ring while the
// hero is near any tower's plot or a tower's menu is open.
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class TowerController;

class AttackAreaDetector final : public Component {
public:
    static constexpr float kShowRingWithinSquared = 2.0f;
    static constexpr float kNearPlotWithin = 2.5f;  // the hero's ground distance from a plot's centre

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

private:
    bool IsHeroOnTower(const GameObject* hero) const;
    // The hero near a tower's plot, or a tower's menu open.
    static bool IsAnyTowerAtHand(const GameObject* hero);
};

}  // namespace qv
