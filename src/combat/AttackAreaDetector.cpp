#include "combat/AttackAreaDetector.h"

#include <stdexcept>
#include <string>

#include "combat/EnemyController.h"
#include "combat/TowerController.h"
#include "core/GameManager.h"
#include "host/physics/Collider.h"

namespace qv {

// A range of 0 or less would shrink the volume to nothing and leave no factor to grow it back.
void AttackAreaDetector::SetRange(float newRange) {
    if (!(newRange > 0.0f))
        throw std::invalid_argument("AttackAreaDetector.SetRange: the range must be above 0, not " + std::to_string(newRange));
    const float factor = newRange / preRange;
    if (auto* volume = gameObject().GetComponent<CapsuleCollider>()) volume->SetRadius(volume->radius * factor);
    if (GameObject* ring = AttackRangeImage.get()) ring->transform().SetLocalScale(ring->transform().localScale() * factor);
    preRange = newRange;
}

void AttackAreaDetector::Start() {
    GameObject* up = gameObject().parent();
    GameObject* tower = up ? up->parent() : nullptr;
    if (auto* con = tower ? tower->GetComponent<TowerController>() : nullptr) towerCon = con;
}

// The ring shows while the hero stands on the tower.
void AttackAreaDetector::Update() {
    GameObject* ring = AttackRangeImage.get();
    if (!ring) return;
    GameManager* gm = GameManager::Instance();
    GameObject* hero = gm ? gm->mainPlayer() : nullptr;
    const Vec3 d = hero ? hero->transform().position() - transform().position() : Vec3(0.0f);
    const bool near = hero && glm::dot(d, d) < kShowRingWithinSquared;
    if (ring->activeSelf() != near) ring->SetActive(near);
}

// A monster's own volumes are not its body.
void AttackAreaDetector::OnTriggerEnter(Collider& other) {
    if (TowerController* tower = towerCon.get(); tower && !other.isTrigger && other.gameObject().GetComponent<EnemyController>())
        tower->EnemyEnter(other.gameObject());
}

void AttackAreaDetector::OnTriggerExit(Collider& other) {
    if (TowerController* tower = towerCon.get(); tower && !other.isTrigger) tower->EnemyExit(other.gameObject());
}

void AttackAreaDetector::Describe(ClassInfo<AttackAreaDetector>& c) {
    using D = AttackAreaDetector;
    c.field("AttackRangeImage", &D::AttackRangeImage)
        .field("preRange", &D::preRange)
        .field("towerCon", &D::towerCon)
        .op("SetRange", &D::SetRange);
}

}  // namespace qv
