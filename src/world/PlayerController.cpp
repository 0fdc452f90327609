/*
 * Turns input into the hero's walking and trigger contacts into cutting. Update moves the hero
 * each frame; the trigger callbacks, here and in the detector component, feed ResStay, which
 * claims an idle resource point, and ResExit, which releases it. Between the two, state and
 * interactingGo hold the claim, and attackHit passes blows on to that point. Picking up a loose
 * piece books it in the pocket first and then starts the pull toward the hero. Start has to run
 * before SetSpeed, since it stores the speed that SetSpeed scales.
 */
#include "world/PlayerController.h"

#include <cmath>
#include <utility>

#include "audio/SfxController.h"
#include "combat/FightFunction.h"
#include "core/GameManager.h"
#include "host/animation/Animator.h"
#include "host/core/Engine.h"
#include "host/core/Time.h"
#include "host/input/Input.h"
#include "host/input/VirtualJoystick.h"
#include "host/physics/CharacterMover.h"
#include "host/physics/Collider.h"
#include "world/PieceFetch.h"
#include "world/PocketController.h"
#include "world/ResPointController.h"

namespace qv {

namespace {

constexpr float kFetchForce = 20.0f;
constexpr float kFetchArrival = 0.5f;

ResPointController* PointOn(GameObject* go) { return go ? go->GetComponent<ResPointController>() : nullptr; }

}  // namespace

void PlayerController::Start() {
    animator = gameObject().GetComponent<Animator>();
    charCon = gameObject().GetComponent<CharacterMover>();
    state = PlayerState::Idle;
    isMoving = false;
    if (PocketController* pocket = GetPocket()) pocket->SetPocketVisibility(true);
    oriSpeed = moveSpeed;
    joystick = joystickGo ? joystickGo->GetComponent<VirtualJoystick>() : nullptr;
}

void PlayerController::Update() {
    Move();
    // Comes after Move, which may just have turned the hero along the walking direction; in the
    // other order that turn would overwrite the look toward the point.
    if (state == PlayerState::Cutting)
        if (GameObject* point = interactingGo.get())
            if (GameManager* gm = GameManager::Instance()) gm->PlayerLookAt(point->transform().position());
}

void PlayerController::Move() {
    const Vec3 here = transform().position();
    // Distance covered since the last frame times 10000, so a step of 0.01 gives 100. A prePos of
    // zero stands for no earlier position; without that test the first frame would report the
    // whole distance from the world origin.
    currentSpeed = prePos == Vec3(0.0f) ? 0.0f : glm::distance(here, prePos) * 10000.0f;
    prePos = here;
    if (Animator* a = animator.get()) a->SetFloat("speed", currentSpeed);

    float h = Input::GetAxisRaw("Horizontal");
    float v = Input::GetAxisRaw("Vertical");
    float speedFactor = 1.0f;
    // A deflected stick replaces both key axes rather than adding to them.
    if (const Vec2 stick = StickDeflection(); stick != Vec2(0.0f)) {
        h = stick.x;
        v = stick.y;
        // Grows with the square of the deflection: (3, 4) gives 25 / 25 = 1, while (1.5, 2) gives
        // 6.25 / 25 = 0.25. The direction is normalised below, so this factor alone carries how
        // far the stick is pushed.
        speedFactor = (h * h + v * v) / 25.0f;  // full speed at a deflection of 5, not capped
    }
    Vec3 direction = h * cameraRight + v * cameraFoward;
    // Compares a squared length, so the cut-off is a length of 1e-5. Returning here leaves the
    // rotation untouched, and the hero keeps facing the way it last walked.
    if (glm::dot(direction, direction) < 1e-10f) {
        isMoving = false;
        return;
    }
    const float length = glm::length(direction);
    // Unit length keeps a diagonal from being faster: with the default camera vectors, h = 1 and v
    // = 1 sum to (0, 0, -1), while v = 1 alone gives (0.5, 0, -0.5) of length 0.71; both end at
    // length 1.
    direction = length > 1e-5f ? direction / length : Vec3(0.0f);
    if (direction != Vec3(0.0f)) transform().SetRotation(LookRotation(direction));
    const Vec3 motion = direction * Time::deltaTime() * moveSpeed * speedFactor;
    if (CharacterMover* mover = charCon.get()) mover->Move(motion);
    else transform().Translate(motion);
    isMoving = true;
}

// The on-screen joystick's deflection, or else the game controller's stick on the same scale
// (full deflection is the joystick's full 5).
Vec2 PlayerController::StickDeflection() const {
    if (const VirtualJoystick* stick = joystick.get(); stick && (stick->Horizontal() != 0.0f || stick->Vertical() != 0.0f))
        return Vec2(stick->Horizontal(), stick->Vertical());
    const Gamepad& pad = Input::pad();
    return pad.connected() ? pad.stick() * VirtualJoystick::kFullDeflection : Vec2(0.0f);
}

PocketController* PlayerController::GetPocket() const {
    GameObject* display = pocketCanvas.get();
    return display ? display->GetComponent<PocketController>() : nullptr;
}

void PlayerController::SetAtk(int newAtk) {
    if (auto* fight = gameObject().GetComponent<FightFunction>()) fight->fightData.atk = newAtk;
}

// Takes a percentage of the speed stored by Start: 150 with a stored 5 gives 7.5. Working from the
// stored value keeps repeated calls from compounding.
void PlayerController::SetSpeed(float rate) { moveSpeed = rate / 100.0f * oriSpeed; }

// Every volume the hero's body overlaps is offered each step, from the step it enters on.
void PlayerController::OnTriggerEnter(Collider& other) { ResStay(&other.gameObject()); }
void PlayerController::OnTriggerStay(Collider& other) { ResStay(&other.gameObject()); }
void PlayerController::OnTriggerExit(Collider& other) { ResExit(&other.gameObject()); }

// Called again while volumes overlap, so a hero refused now, because of an attack, a skill, a
// fight or a busy point, can claim the point on a later step. Once a claim succeeds, the hero's
// own Cutting state turns other points down.
void PlayerController::ResStay(GameObject* other) {
    if (Animator* a = animator.get(); a && (a->GetBool("isAttacking") || a->GetBool("isSkilling"))) return;
    ResPointController* point = PointOn(other);
    GameManager* gm = GameManager::Instance();
    if (!point || (gm && gm->isPlayerFight) || state != PlayerState::Idle) return;
    if (point->state != ResPointState::Idle) return;
    point->RequestToCut();
    if (Animator* a = animator.get()) a->SetBool("isHitting", true);
    state = PlayerState::Cutting;
    interactingGo = other;
}

// The argument is unused: whichever object the call names, the point in interactingGo is released.
// A Growing point keeps its state, because Idle would show it whole again and open it to a new
// claim before its regrowth is over.
void PlayerController::ResExit(GameObject* /*other*/) {
    if (state != PlayerState::Cutting) return;
    state = PlayerState::Idle;
    if (Animator* a = animator.get()) a->SetBool("isHitting", false);
    if (ResPointController* point = PointOn(interactingGo.get()); point && point->state != ResPointState::Growing)
        point->SetState(ResPointState::Idle);
}

// A blow that lands after ResExit finds the state back at Idle and is dropped.
void PlayerController::attackHit() {
    if (state != PlayerState::Cutting) return;
    if (ResPointController* point = PointOn(interactingGo.get())) point->CutHit(&gameObject());
}

void PlayerController::AtkStart() {
    if (SfxController* sfx = SfxController::Of(&gameObject())) sfx->PlayerAtkSFX();
}

void PlayerController::SkillStart() {
    if (SfxController* sfx = SfxController::Of(&gameObject())) sfx->PlayerSkillSFX();
}

void PlayerController::RequestToFetch(GameObject* item, int resID) {
    PocketController* pocket = GetPocket();
    if (!item || !pocket) return;
    const bool empty = pocket->state == PocketState::Empty;
    // An empty pocket takes a piece of whatever kind comes; a filled one accepts its own kind
    // while below capacity.
    if (!empty && (pocket->isFull || pocket->nowResID != resID)) return;
    item->tag = "Waste";
    // Counted before the pull starts, so pieces still in flight already use up room: with a
    // capacity of 3 and 2 held, this piece fills the pocket, and the next request is refused
    // unless the pocket is emptied in between.
    pocket->LoadItem(resID, 1);
    StartRoutine(Fetch(item));
}

// Pulls a fetched piece to the hero and removes it once it arrives.
Routine PlayerController::Fetch(Ref<GameObject> item) {
    return PullPieceIn(&gameObject(), std::move(item), kFetchForce, kFetchArrival);
}

void PlayerController::Describe(ClassInfo<PlayerController>& c) {
    RegisterEnum<PlayerState>({{"Idle", PlayerState::Idle}, {"Cutting", PlayerState::Cutting}});
    using P = PlayerController;
    c.field("moveSpeed", &P::moveSpeed)
        .field("cameraFoward", &P::cameraFoward)
        .field("cameraRight", &P::cameraRight)
        .field("animator", &P::animator)
        .field("prePos", &P::prePos)
        .field("charCon", &P::charCon)
        .field("currentSpeed", &P::currentSpeed)
        .field("pocketCanvas", &P::pocketCanvas)
        .field("isMoving", &P::isMoving)
        .field("state", &P::state)
        .field("interactingGo", &P::interactingGo)
        .field("joystickGo", &P::joystickGo)
        .field("joystick", &P::joystick)
        .field("oriSpeed", &P::oriSpeed)
        .op("RequestToFetch", &P::RequestToFetch)
        .op("SetAtk", &P::SetAtk)
        .op("SetSpeed", &P::SetSpeed)
        .op("ResStay", &P::ResStay)
        .op("ResExit", &P::ResExit)
        .op("attackHit", &P::attackHit)
        .op("AtkStart", &P::AtkStart)
        .op("SkillStart", &P::SkillStart);
}

// The resource-point detector --------------------------------------------------------------

void ResPointDetector::OnTriggerEnter(Collider& other) {
    // Goes through the hero's own ResStay, so this volume is held to the same conditions as the
    // hero's body. It is forwarded on entry alone, not on each step.
    GameObject* hero = mainPlayer.get();
    if (auto* player = hero ? hero->GetComponent<PlayerController>() : nullptr) player->ResStay(&other.gameObject());
}

void ResPointDetector::OnTriggerExit(Collider& other) {
    GameObject* hero = mainPlayer.get();
    if (auto* player = hero ? hero->GetComponent<PlayerController>() : nullptr) player->ResExit(&other.gameObject());
}

void ResPointDetector::Describe(ClassInfo<ResPointDetector>& c) { c.field("mainPlayer", &ResPointDetector::mainPlayer); }

}  // namespace qv
