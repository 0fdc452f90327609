#pragma once
// A monster's own bookkeeping beside its fight component: the enemy registry, the walk
// animation's speed, and the removal of the body a few seconds after death.
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class Animator;
class FightFunction;
class NavAgent;

class EnemyController final : public Component {
public:
    Ref<Animator> anim;
    Ref<NavAgent> agent;
    Ref<FightFunction> fightFunction;
    Ref<GameObject> gloryBenefitGo;
    Ref<GameObject> gloryGo;
    Ref<GameObject> crystalGo;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(ClassInfo<EnemyController>& c);
};

}  // namespace qv
