/*
 * Registers the effect volumes and the clip lists under names; SfxController reads the same
 * members directly when it plays a sound.
 */
#include "audio/SfxManager.h"

namespace qv {

void SfxManager::Describe(ClassInfo<SfxManager>& c) {
    using S = SfxManager;
    // Awake overwrites defaultVolume with oriDefaultVolume, so a value set before then does not
    // last: 0.3 beside an oriDefaultVolume of 0.6 starts at 0.6.
    c.field("defaultVolume", &S::defaultVolume)
        .field("oriDefaultVolume", &S::oriDefaultVolume)
        .field("resPointHit2", &S::resPointHit2)
        .field("resPointHit3", &S::resPointHit3)
        .field("resPointHit4", &S::resPointHit4)
        .field("delivery", &S::delivery)
        .field("gather", &S::gather)
        .field("arrowShoot", &S::arrowShoot)
        .field("heavyArrowShoot", &S::heavyArrowShoot)
        .field("bubble", &S::bubble)
        .field("brightBubble", &S::brightBubble)
        .field("money", &S::money)
        .field("heavyClick", &S::heavyClick)
        .field("cannonShoot", &S::cannonShoot)
        .field("cannonBoom", &S::cannonBoom)
        .field("buildingGetHit", &S::buildingGetHit)
        .field("buildingDestroy", &S::buildingDestroy)
        .field("playerAtk", &S::playerAtk)
        .field("playerSkill", &S::playerSkill)
        .field("gunShoot", &S::gunShoot)
        .field("mcGunShoot", &S::mcGunShoot);
}

}  // namespace qv
