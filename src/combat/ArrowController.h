#pragma once
// Every projectile: arrows, ballista bolts, cannon shells and the gunners' shells. Its flight is
// the ParabolaFunction on the same object, which calls HitTarget on arrival. A projectile whose
// own trigger volume holds monsters bursts over all of them; one whose volume is empty sticks
// in its target for a while.
#include <vector>

#include "core/GameManager.h"
#include "host/core/Codec.h"
#include "host/core/Component.h"
#include "host/core/Registry.h"
#include "host/core/Routine.h"

namespace qv {

class ArrowController final : public Component {
public:
    static constexpr float kStickSeconds = 3.0f;

    int atk = 0;  // what each hit deals
    TemplateRef explosionEffect;
    std::vector<Ref<GameObject>> enemyInRange;  // monsters inside the projectile's own volume
    Ref<GameObject> tower;  // the tower that fired it, credited with its kills; none for a gunner's
    GameManager::KillerKind shooterKind = GameManager::KillerKind::Tower;  // who its kills count for

    void SetTarget(GameObject* target);
    // Arrival; a target that went in flight arrives as none, at its last position.
    void HitTarget(GameObject* target);
    Routine WaitAndDisappear();

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Describe(ClassInfo<ArrowController>& c);

private:
    void Burst();
    void Stick(GameObject* target);
    void Strike(GameObject& monster);
};

}  // namespace qv
