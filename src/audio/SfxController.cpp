#include "audio/SfxController.h"

#include "audio/SfxManager.h"
#include "core/GameManager.h"

namespace qv {

void SfxController::Play(const char* sound) {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->globalVolume == 0.0f) return;
    SfxManager* effects = gm ? gm->sfxManager() : nullptr;
    if (effects && effects->defaultVolume == 0.0f) return;
    played.emplace_back(sound);
}

void SfxController::Describe(ClassInfo<SfxController>& c) {
    c.field("played", &SfxController::played)
        .op("BigBubbleSFX", &SfxController::BigBubbleSFX)
        .op("BrightBubbleSFX", &SfxController::BrightBubbleSFX)
        .op("HeavyClickSFX", &SfxController::HeavyClickSFX)
        .op("MoneySFX", &SfxController::MoneySFX)
        .op("GunShootSFX", &SfxController::GunShootSFX);
}

}  // namespace qv
