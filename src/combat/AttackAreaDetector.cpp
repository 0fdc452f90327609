/*
 * Turns overlaps with a trigger volume into EnemyEnter and EnemyExit calls on a tower, and decides
 * each frame whether the ring object is active. Start looks for the TowerController on the
 * grandparent object; while towerCon is empty, the trigger handlers do nothing and the range-rings
 * setting has no effect. SetRange resizes the collider and the ring by the same factor, using
 * preRange as the size they have now.
 */
#include "combat/AttackAreaDetector.h"

#include <stdexcept>
#include <string>

#include "combat/EnemyController.h"
#include "combat/TowerController.h"
#include "core/GameManager.h"
#include "core/GameSettings.h"
#include "host/physics/Collider.h"
#include "ui/UiManager.h"
#include "ui/UpgradeMenu.h"

namespace qv {

// A range of 0 or less would shrink the volume to nothing and leave no factor to grow it back.
void AttackAreaDetector::SetRange(float newRange) {
    // Written as a negated comparison so that NaN is rejected too.
    if (!(newRange > 0.0f))
        throw std::invalid_argument("AttackAreaDetector.SetRange: the range must be above 0, not " + std::to_string(newRange));
    // Sizes are scaled relative to the last range, not set outright. Going from 100 to 150 gives
    // 1.5, so a radius of 4 becomes 6; a later call with 300 gives 2 and a radius of 12.
    const float factor = newRange / preRange;
    if (auto* volume = gameObject().GetComponent<CapsuleCollider>()) volume->SetRadius(volume->radius * factor);
    if (GameObject* ring = AttackRangeImage.get()) ring->transform().SetLocalScale(ring->transform().localScale() * factor);
    // Must come after the factor is worked out, since the next call divides by this value.
    preRange = newRange;
}

void AttackAreaDetector::Start() {
    GameObject* up = gameObject().parent();
    GameObject* tower = up ? up->parent() : nullptr;
    // Assigned only when a controller is found, so a reference that was already set survives a
    // failed lookup.
    if (auto* con = tower ? tower->GetComponent<TowerController>() : nullptr) towerCon = con;
}

// The ring shows while the hero stands on the tower, and with the range rings on for a standing
// tower while any tower is at hand. No settings play as the defaults: rings off.
void AttackAreaDetector::Update() {
    GameObject* ring = AttackRangeImage.get();
    if (!ring) return;
    GameManager* gm = GameManager::Instance();
    const GameObject* hero = gm ? gm->mainPlayer() : nullptr;
    bool shown = IsHeroOnTower(hero);
    const GameSettings* settings = GameSettings::Current();
    if (!shown && settings && settings->rangeRings) {
        const TowerController* tower = towerCon.get();
        shown = tower && tower->isActivated && IsAnyTowerAtHand(hero);
    }
    if (ring->activeSelf() != shown) ring->SetActive(shown);
}

bool AttackAreaDetector::IsHeroOnTower(const GameObject* hero) const {
    if (!hero) return false;
    // Measured in all three axes, so height counts; the squared limit of 2 is a distance of about
    // 1.41.
    const Vec3 d = hero->transform().position() - transform().position();
    return glm::dot(d, d) < kShowRingWithinSquared;
}

bool AttackAreaDetector::IsAnyTowerAtHand(const GameObject* hero) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return false;
    if (const UiManager* ui = gm->uiManager())
        for (const Ref<GameObject>& go : ui->towerUpgradeMenuGo)
            if (const GameObject* o = go.get())
                if (const auto* menu = o->GetComponent<UpgradeMenu>(); menu && menu->isMenuActive) return true;
    if (!hero) return false;
    const Vec3 at = hero->transform().position();
    for (const Ref<GameObject>& go : gm->buildings) {
        const GameObject* plot = go.get();
        if (!plot || !plot->GetComponent<TowerController>()) continue;
        const Vec3 d = at - plot->transform().position();
        // Height is ignored here. Offsets of 1.5 and 2 give 2.25 + 4 = 6.25, which equals the
        // limit and so does not count as near.
        if (d.x * d.x + d.z * d.z < kNearPlotWithin * kNearPlotWithin) return true;
    }
    return false;
}

// A monster's own volumes are not its body.
void AttackAreaDetector::OnTriggerEnter(Collider& other) {
    if (TowerController* tower = towerCon.get(); tower && !other.isTrigger && other.gameObject().GetComponent<EnemyController>())
        tower->EnemyEnter(other.gameObject());
}

void AttackAreaDetector::OnTriggerExit(Collider& other) {
    // Unlike the entry, this does not ask for an EnemyController, so EnemyExit is also called for
    // solid objects that OnTriggerEnter did not pass on.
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
