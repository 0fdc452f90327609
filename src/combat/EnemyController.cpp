#include "combat/EnemyController.h"

#include "combat/FightFunction.h"
#include "core/GameManager.h"
#include "host/animation/Animator.h"
#include "host/navigation/NavAgent.h"
#include "ui/AppearAnimator.h"

namespace qv {

namespace {

constexpr float kBodyStays = 2.0f;  // seconds a dead body lies before it sinks

}  // namespace

void EnemyController::Start() {
    if (GameManager* gm = GameManager::Instance()) gm->RegisterEnemy(&gameObject());
    anim = gameObject().GetComponent<Animator>();
    agent = gameObject().GetComponent<NavAgent>();
    fightFunction = gameObject().GetComponent<FightFunction>();
}

void EnemyController::Update() {
    if (Animator* a = anim.get()) {
        const NavAgent* walker = agent.get();
        a->SetFloat("Speed", walker ? glm::length(walker->velocity()) : 0.0f);
    }
    const FightFunction* fight = fightFunction.get();
    if (!fight || !fight->IsDead()) return;
    // Asked anew each frame while dead, as the body's removal always has been: the first delay
    // to run out sinks the body and removes the whole monster.
    if (auto* appear = gameObject().GetComponent<AppearAnimator>()) appear->Disappear(kBodyStays);
}

// The wave is over when the last monster has left the registry; entries whose object is already
// gone go with it.
void EnemyController::OnDestroy() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    GameObject* self = &gameObject();
    std::erase_if(gm->enemies, [self](const Ref<GameObject>& r) { return !r.alive() || r.get() == self; });
}

void EnemyController::Describe(ClassInfo<EnemyController>& c) {
    using E = EnemyController;
    c.field("anim", &E::anim)
        .field("agent", &E::agent)
        .field("fightFunction", &E::fightFunction)
        .field("gloryBenefitGo", &E::gloryBenefitGo)
        .field("gloryGo", &E::gloryGo)
        .field("crystalGo", &E::crystalGo);
}

}  // namespace qv
