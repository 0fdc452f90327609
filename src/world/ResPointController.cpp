/*
 * Runs a resource point through its cycle: free, claimed, worn down by blows, regrowing and free
 * again. RequestToCut takes the claim, CutHit drops pieces and counts blows in hitCount, and the
 * blow that reaches the stock limit switches to Growing and starts the routine that ends in
 * Revive. Update frees a claim whose timer runs out. Amounts and times come from GameManager
 * tables indexed by resID, so the code that reads them checks HasResource first.
 */
#include "world/ResPointController.h"

#include <functional>
#include <string>

#include "audio/SfxController.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Time.h"
#include "host/scene/SceneLoader.h"
#include "ui/EmphasizeAnimator.h"
#include "world/PlayerController.h"
#include "world/RobotController.h"

namespace qv {

namespace {

constexpr float kClaimTimeout = 20.0f;  // a claim lapses this long after the last blow or claim
constexpr float kPulseHeight = 1.5f;
constexpr float kDropSpread = 0.3f;

void Show(const Ref<GameObject>& go, bool shown) {
    if (GameObject* o = go.get()) o->SetActive(shown);
}

Vec3 RandomSpread() {
    const float x = Random::Range(-kDropSpread, kDropSpread);
    const float y = Random::Range(-kDropSpread, kDropSpread);
    const float z = Random::Range(-kDropSpread, kDropSpread);
    return {x, y, z};
}

// The identity with 0 or -1 added to each component: one of a handful of coarse tumbles.
Quat RandomTumble() {
    const float x = static_cast<float>(Random::Range(-1, 1));
    const float y = static_cast<float>(Random::Range(-1, 1));
    const float z = static_cast<float>(Random::Range(-1, 1));
    const float w = 1.0f + static_cast<float>(Random::Range(-1, 1));
    const Quat q(w, x, y, z);
    const float length = glm::length(q);
    // With x = -1, y = z = 0 and w = 1 the length is 1.41, and the result is a quarter turn about
    // the x axis. When w draws -1 and the others 0, all four components are 0 and cannot be
    // normalised, hence the identity.
    return length > 0.0f ? q / length : kIdentity;
}

}  // namespace

void ResPointController::Start() {
    hitCount = 0;
    SetState(ResPointState::Idle);
    resID = GameManager::GetResID(static_cast<int>(thisType));
    // An unsupported type is logged and the point stays in the scene, but HasResource keeps it out
    // of registration, drops and regrowth.
    if (!HasResource()) Log::Error("ResPointController on '" + name() + "': its type is not wood, stone or crystal");
    cuttingTimer = 0.0f;
    reservedTimer = 0.0f;
}

void ResPointController::Update() {
    // Registration needs the resID that Start works out, and the flag keeps it to a single
    // attempt.
    if (isfirstFrame) {
        isfirstFrame = false;
        GameManager* gm = GameManager::Instance();
        if (gm && HasResource()) gm->RegisterResPoint(&gameObject(), resID);
    }
    if (state == ResPointState::Cutting) {
        // Restarted by RequestToCut and by each blow, so a cutter that keeps striking within 20 s
        // holds its claim, and one that goes away without releasing it loses it here.
        cuttingTimer += Time::deltaTime();
        if (cuttingTimer >= kClaimTimeout) SetState(ResPointState::Idle);
    }
    if (state == ResPointState::Reserved) {
        reservedTimer += Time::deltaTime();
        if (reservedTimer >= kClaimTimeout) SetState(ResPointState::Idle);
    }
}

// Zeroes the timer itself, since SetState resets reservedTimer but not cuttingTimer. The old state
// is not checked: the caller decides whether the point may be taken, as ResStay does by testing
// for Idle.
void ResPointController::RequestToCut() {
    state = ResPointState::Cutting;
    cuttingTimer = 0.0f;
}

// A regrowing point is left alone, so that a late call cannot make it available before Revive.
void ResPointController::RequestToLeave() {
    if (state != ResPointState::Growing) SetState(ResPointState::Idle);
}

// Idle and Growing swap realPart and deadPart; Reserved and Cutting leave both as they stand.
// Entering Growing does not start the regrowth by itself: the routine has to be started
// separately, as CutHit does.
void ResPointController::SetState(ResPointState newState) {
    state = newState;
    switch (state) {
    case ResPointState::Idle:
        Show(realPart, true);
        Show(deadPart, false);
        break;
    case ResPointState::Growing:
        Show(realPart, false);
        Show(deadPart, true);
        break;
    case ResPointState::Reserved: reservedTimer = 0.0f; break;
    case ResPointState::Cutting: break;
    }
}

void ResPointController::CutHit(GameObject* cutter) {
    // Kept as a reference and asked again below, in case the cutter is gone by the time the point
    // is used up.
    const Ref<GameObject> who = cutter;
    Pulse();
    PlayBlowSound();
    cuttingTimer = 0.0f;
    GameManager* gm = GameManager::Instance();
    if (!gm || !HasResource()) return;
    DropPieces(gm->resPointProductRate[resID]);
    hitCount += 1;
    // During a fight the hero's blow still drops its pieces and counts, but it ends the cutting.
    if (gm->isPlayerFight && cutter && cutter->CompareTag("Player")) StopHeroCutting(cutter);
    // With a stock of 3 and a rate of 2, the first two blows drop two pieces each and return here;
    // the third drops two more and goes on to the regrowth.
    if (hitCount < gm->resPointStockNum[resID]) return;
    // Set before the hero is told to stop, so that ResExit finds the point Growing and leaves it
    // so rather than freeing it.
    SetState(ResPointState::Growing);
    if (GameObject* stillThere = who.get()) {
        if (stillThere->CompareTag("Player")) StopHeroCutting(stillThere);
        if (stillThere->CompareTag("Robot"))
            if (auto* robot = stillThere->GetComponent<RobotController>()) robot->ResourceUseUp();
    }
    StartRoutine(Growing());
}

void ResPointController::PlayBlowSound() {
    SfxController* sfx = SfxController::Of(&gameObject());
    if (!sfx) return;
    switch (resID) {
    case 4: sfx->ResPoint4HitSFX(); break;
    case 3: sfx->ResPoint3HitSFX(); break;
    case 2: sfx->ResPoint2HitSFX(); break;
    default: break;
    }
}

void ResPointController::Revive() {
    SetState(ResPointState::Idle);
    // Without this the first blow after regrowth would use the point up again at once.
    hitCount = 0;
    Pulse();
    if (SfxController* sfx = SfxController::Of(&gameObject())) sfx->BubbleSFX();
}

Routine ResPointController::Growing() {
    const GameManager* gm = GameManager::Instance();
    if (!gm || !HasResource()) co_return;
    // The time is read when the wait starts, so a later change to the table applies from the next
    // regrowth on.
    co_await WaitSeconds{gm->resPointReviveTime[resID]};
    Revive();
}

// Wood, stone or crystal: the kinds the per-resource tables hold.
bool ResPointController::HasResource() const { return resID >= 2 && resID <= 4; }

void ResPointController::Pulse() {
    if (auto* pulse = gameObject().GetComponent<EmphasizeAnimator>()) pulse->Act(kPulseHeight);
}

// Pieces appear around the drop point, each with its own small offset and tumble, and fall.
// A point without a piece template drops nothing.
void ResPointController::DropPieces(float rate) {
    if (resPieceTemplate.empty()) return;
    const GameObject* at = GeneratePoint.get();
    const Vec3 origin = at ? at->transform().position() : transform().position();
    // A fractional rate rounds down: 2.5 gives two pieces, 0.5 gives none.
    for (int i = 1; static_cast<float>(i) <= rate; ++i) {
        const Vec3 offset = RandomSpread();
        Instantiate(resPieceTemplate, origin + offset, RandomTumble());
    }
}

void ResPointController::StopHeroCutting(GameObject* hero) {
    // Goes through ResExit so that the hero's state, its animation and its claim end together; a
    // hero that is not cutting is unaffected.
    if (auto* player = hero->GetComponent<PlayerController>()) player->ResExit(&gameObject());
}

// Growing is wrapped so that the named operation starts the routine on the point; it does not set
// the Growing state.
void ResPointController::Describe(ClassInfo<ResPointController>& c) {
    RegisterEnum<ResPointState>({{"Idle", ResPointState::Idle},
                                 {"Reserved", ResPointState::Reserved},
                                 {"Cutting", ResPointState::Cutting},
                                 {"Growing", ResPointState::Growing}});
    using R = ResPointController;
    c.field("thisType", &R::thisType)
        .field("state", &R::state)
        .field("hitCount", &R::hitCount)
        .field("realPart", &R::realPart)
        .field("deadPart", &R::deadPart)
        .field("GeneratePoint", &R::GeneratePoint)
        .field("resPieceTemplate", &R::resPieceTemplate)
        .field("resID", &R::resID)
        .field("isfirstFrame", &R::isfirstFrame)
        .field("cuttingTimer", &R::cuttingTimer)
        .field("reservedTimer", &R::reservedTimer)
        .op("RequestToCut", &R::RequestToCut)
        .op("RequestToLeave", &R::RequestToLeave)
        .op("SetState", &R::SetState)
        .op("CutHit", &R::CutHit)
        .op("Revive", &R::Revive)
        .op<void>("Growing", std::function<void(R&)>([](R& r) { r.StartRoutine(r.Growing()); }));
}

}  // namespace qv
