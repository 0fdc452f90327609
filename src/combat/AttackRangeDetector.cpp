/*
 * Forwards solid colliders that enter or leave the trigger volume to the referenced FightFunction,
 * whose EnemyEnter ignores objects without an EnemyController; with no reference set, the events
 * are dropped.
 */
#include "combat/AttackRangeDetector.h"

#include "combat/FightFunction.h"
#include "host/physics/Collider.h"

namespace qv {

void AttackRangeDetector::OnTriggerEnter(Collider& other) {
    if (FightFunction* f = fight.get(); f && !other.isTrigger) f->EnemyEnter(other.gameObject());
}

void AttackRangeDetector::OnTriggerExit(Collider& other) {
    if (FightFunction* f = fight.get(); f && !other.isTrigger) f->EnemyExit(other.gameObject());
}

void AttackRangeDetector::Describe(ClassInfo<AttackRangeDetector>& c) { c.field("fight", &AttackRangeDetector::fight); }

}  // namespace qv
