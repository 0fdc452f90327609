#pragma once
// The health of anything monsters attack: towers, barriers, worker houses and the warehouse. It
// heals slowly between waves, takes hits, and at 0 health hands over to the building's own
// controller (the warehouse's loses the level).
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class LifeBarController;

enum class BuildingState { Dead = 0, Normal = 1 };

class BuildingFunction final : public Component {
public:
    BuildingState state = BuildingState::Dead;
    BuildingState defaultState = BuildingState::Normal;
    float maxHp = 100.0f;
    float nowHP = 0.0f;
    float oriMaxHP = 0.0f;
    float defRate = 0.0f;
    Ref<LifeBarController> barCon;
    float recoverSpeed = 0.1f;  // share of maxHp healed a second
    float recoverCD = 15.0f;    // seconds without a hit before healing starts
    float currentRecoverCD = 0.0f;
    double lastHitTime = -1.0;  // game time of the last hit taken; -1: none yet

    void GetHit(float atk);
    // A hit taken within the last `seconds` of game time, and still standing.
    bool IsUnderAttack(double seconds) const;
    void Revive();
    void SetMaxHP(float rate);
    // Throws std::logic_error when the building carries none of the four controllers.
    void Destroyed();

    // The pulse of a hit or a build: on the building's object, or on the model under it.
    static void Emphasize(GameObject& building, float rate);

    void Awake() override;
    void Update() override;

    static void Describe(ClassInfo<BuildingFunction>& c);
};

}  // namespace qv
