#include "combat/FighterController.h"

#include <functional>

#include "audio/SfxController.h"
#include "core/GameManager.h"
#include "host/navigation/NavAgent.h"

namespace qv {

namespace {

constexpr float kSpeedHold = 3.0f;  // seconds the speed routine lasts once it has set the speed

}  // namespace

void FighterController::Start() {
    agent = gameObject().GetComponent<NavAgent>();
    if (NavAgent* walker = agent.get()) oriSpeed = walker->speed;
    StartRoutine(UpdateSpeed());
}

// The speed rate is taken once, as the gunner comes out: a later speed upgrade does not reach
// gunners already hired.
Routine FighterController::UpdateSpeed() {
    GameManager* gm = GameManager::Instance();
    if (NavAgent* walker = agent.get(); walker && gm) walker->speed = oriSpeed * gm->playerSpeedRate;
    co_await WaitSeconds{kSpeedHold};
}

void FighterController::GunShoot() {
    if (SfxController* sfx = SfxController::Of(&gameObject())) sfx->GunShootSFX();
}

void FighterController::McGunShoot() {
    if (SfxController* sfx = SfxController::Of(&gameObject())) sfx->McGunShootSFX();
}

void FighterController::Describe(ClassInfo<FighterController>& c) {
    using F = FighterController;
    c.field("agent", &F::agent)
        .field("oriSpeed", &F::oriSpeed)
        .op("GunShoot", &F::GunShoot)
        .op("McGunShoot", &F::McGunShoot)
        .op<void>("UpdateSpeed", std::function<void(F&)>([](F& f) { f.StartRoutine(f.UpdateSpeed()); }));
}

}  // namespace qv
