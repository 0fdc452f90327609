/*
 * Runs a worker robot as a state machine: each frame Update steps the current state, checks for a
 * walk that takes too long and then records the state for the next frame's comparison. Idle is the
 * hub, where Decide picks the next job; the other states lead back to it. The target reference is
 * shared, holding a loose piece while gathering and a resource point while walking to it or
 * cutting. Events such as a blow, a used-up point or a full pocket arrive between steps and may
 * change state and target themselves. Sleeping and the pocket display run as routines beside the
 * state machine.
 */
#include "world/RobotController.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "host/animation/Animator.h"
#include "host/core/Random.h"
#include "host/core/Time.h"
#include "host/navigation/NavAgent.h"
#include "host/physics/Collider.h"
#include "world/PieceFetch.h"
#include "world/PocketController.h"
#include "world/ResPointController.h"
#include "world/Warehouse.h"

namespace qv {

namespace {

constexpr float kArrivalSqr = 0.25f;       // within 0.5 of the destination
constexpr float kEntrySqr = 1.0f;          // within 1 of the warehouse entry
constexpr float kGiveUpTime = 60.0f;       // walking this long without arriving
constexpr float kNothingToDoSleep = 0.5f;
constexpr float kUsedUpSleep = 1.5f;
// Draws, not distinct pieces: the same piece can come up twice in one search.
constexpr int kPieceSamples = 10;
constexpr float kPieceReachSqr = 10000.0f; // pieces 100 or more away are never taken
constexpr float kPointSearchBound = 10000000.0f;
constexpr int kIdleGatherOdds = 10;
constexpr int kCuttingGatherOdds = 50;
constexpr float kFetchForce = 10.0f;
constexpr float kFetchArrival = 1.0f;
constexpr float kPocketCheckGap = 0.1f;
constexpr float kPocketShownSqr = 3.0f;    // the hero within about 1.73

// Takes null, so a target that has gone can be passed straight in.
ResPointController* PointOn(GameObject* go) { return go ? go->GetComponent<ResPointController>() : nullptr; }

// Null for a kind without a list, including the -1 that resID holds before Start. The pointer
// leads into the manager's own list, which shrinks as soon as a piece is reserved.
GameManager::ObjectList* LooseListOf(int resID) {
    GameManager* gm = GameManager::Instance();
    if (!gm || resID < 0 || resID >= static_cast<int>(gm->ownerlessReses.size())) return nullptr;
    return &gm->ownerlessReses[resID];
}

// StockRequest ignores trigger colliders, so handing it the robot's pick-up volume would deliver
// nothing.
Collider* SolidColliderOf(GameObject& go) {
    for (Collider* c : go.GetComponents<Collider>())
        if (!c->isTrigger) return c;
    return nullptr;
}

// The limits compared with this must be squared too: 0.5 away gives 0.25.
float SquaredDistance(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return glm::dot(d, d);
}

}  // namespace

// Lifecycle ---------------------------------------------------------------------------------

void RobotController::Awake() {
    // The speeds are read here, before Start calls SetSpeed, because SetSpeed overwrites them on
    // the agent and needs the untouched values as its base.
    agent = gameObject().GetComponent<NavAgent>();
    anim = gameObject().GetComponent<Animator>();
    if (const NavAgent* a = agent.get()) {
        oriSpeed = a->speed;
        oriAngularSpeed = a->angularSpeed;
        oriAcceleration = a->acceleration;
    }
}

void RobotController::Start() {
    // Goes through SetRobotState so that the agent is switched on along with the state.
    SetRobotState(RobotState::Idle);
    resID = GameManager::GetResID(static_cast<int>(robotType));
    GameManager* gm = GameManager::Instance();
    if (gm) gm->RegisterRobot(&gameObject());
    SetSpeed();
    StartRoutine(AutoCheckPlayerDis());
}

void RobotController::Update() {
    if (Animator* a = anim.get()) {
        const NavAgent* walker = agent.get();
        a->SetFloat("Speed", walker ? glm::length(walker->velocity()) : 0.0f);
    }
    // The order matters: CheckStuck compares the state after this step with the one recorded a
    // frame ago. Recording preState any earlier would make the two equal and the timer would not
    // restart for a new walk.
    Step();
    CheckStuck();
    preState = state;
}

void RobotController::Step() {
    // Sleep, AttackResource and Stationed do nothing here because something else ends them: the
    // sleep routine, the blows arriving in HitResource, and the warehouse's LetOut.
    switch (state) {
    case RobotState::Idle:
        // Decide may give the agent a destination at once, so it has to be on beforehand.
        if (NavAgent* a = agent.get()) a->SetEnabled(true);
        Decide();
        break;
    case RobotState::Sleep: break;
    case RobotState::Gather: StepGather(); break;
    case RobotState::GoToResource: StepGoToResource(); break;
    case RobotState::AttackResource: break;  // the blows come from the cutting animation
    case RobotState::GoToWarehouse: StepGoToWarehouse(); break;
    case RobotState::PreStationed: StepPreStationed(); break;
    case RobotState::Stationed: break;
    }
}

// Walking for a minute without reaching a piece or a point: give up and deliver.
void RobotController::CheckStuck() {
    // A change of state restarts the clock, so each walk gets its own full minute.
    if (state != preState) {
        stateTimer = 0.0f;
        return;
    }
    stateTimer += Time::deltaTime();
    // PocketIsFull also suits an empty pocket here: it frees the claimed point, and the warehouse
    // sends the robot back to Idle on arrival whether or not it brought anything. An abandoned
    // piece returns to the list when its reservation runs out.
    if (stateTimer >= kGiveUpTime && (state == RobotState::Gather || state == RobotState::GoToResource)) PocketIsFull();
}

// States ------------------------------------------------------------------------------------

void RobotController::Decide() {
    // The order of the tests is the robot's priority: empty a full pocket, obey the call to
    // shelter, perhaps gather, cut the nearest free point, deliver a part load, and only then
    // sleep. Moving the shelter test above the first one would take full pockets inside
    // undelivered.
    PocketController* pocket = GetPocket();
    if (pocket && pocket->isFull) {
        state = RobotState::GoToWarehouse;
        // Set again: an agent switched off since the pocket filled has dropped its path.
        GoTo(EntryPos());
        return;
    }
    if (isNeedStation) {
        state = RobotState::PreStationed;
        return;
    }
    const GameManager::ObjectList* loose = LooseListOf(resID);
    // The roll comes before the search, so a robot that loses it goes on to a resource point even
    // with pieces lying about.
    if (loose && !loose->empty() && IsNeedToGather(false)) {
        GoGather(SelectResPiece());  // nothing qualifying: decide again next frame
        return;
    }
    if (GoToNearestPoint()) return;
    target = nullptr;
    // A part-filled pocket is worth the walk only now, when there is neither a piece to fetch nor
    // a point to cut.
    if (PocketHoldsAnything()) {
        PocketIsFull();
        return;
    }
    // Sleep ends in Idle, so a robot without work looks again about every half second instead of
    // every frame.
    state = RobotState::Sleep;
    StartSleep(kNothingToDoSleep);
}

void RobotController::StepGather() {
    // Aimed anew each frame because a piece can roll; GoTo ignores the request while the piece
    // lies still. If the piece has gone, perhaps taken by another carrier, the robot goes back to
    // deciding.
    if (GameObject* piece = target.get()) {
        GoTo(piece->transform().position());
    } else {
        SetRobotState(RobotState::Idle);
    }
    // The piece itself is taken by the pick-up volume as the robot touches it.
    if (GetRemainDisSqrt() < kArrivalSqr) {
        SetRobotState(RobotState::Idle);
        target = nullptr;
    }
}

void RobotController::StepGoToResource() {
    if (GetRemainDisSqrt() >= kArrivalSqr) return;
    ResPointController* point = TargetPoint();
    // The claim made in GoToNearestPoint can lapse during a long walk. A point that is no longer
    // Reserved is not cut; the robot drops it and decides again.
    if (point && point->state == ResPointState::Reserved) {
        state = RobotState::AttackResource;
        point->RequestToCut();
        SetAttack(true);
    } else {
        SetRobotState(RobotState::Idle);
        target = nullptr;
    }
}

void RobotController::StepGoToWarehouse() {
    // Asks the detector directly, since a robot already inside its volume when it turned for the
    // warehouse causes no new trigger entry. StockRequest then sets the robot Idle, which ends
    // this state.
    if (GetRemainDisSqrt() >= kArrivalSqr) return;
    StockDetector* detector = Door();
    Collider* body = SolidColliderOf(gameObject());
    if (detector && body) detector->StockRequest(*body);
}

void RobotController::StepPreStationed() {
    // The call to shelter can be withdrawn while the robot is still on its way.
    if (!isNeedStation) {
        SetRobotState(RobotState::Idle);
        return;
    }
    const GameManager::ObjectList* loose = LooseListOf(resID);
    // No roll here, unlike in Decide: one piece is enough to send it off. Gather ends in Idle and
    // Decide returns it to PreStationed, so the round repeats until the list is empty.
    if (loose && !loose->empty()) {
        GoGather(SelectResPiece());  // nothing qualifying: decide again next frame
        return;
    }
    const Vec3 entry = EntryPos();
    GoTo(entry);
    // Measured to the entry itself, not to the agent's destination. CatchRobot then makes the
    // robot Stationed, which switches the agent off and ends the walk.
    if (SquaredDistance(transform().position(), entry) > kEntrySqr) return;
    if (StockDetector* detector = Door()) detector->CatchRobot(&gameObject());
}

// The nearest free point of its resource, by straight line; of two as near, the first listed.
bool RobotController::GoToNearestPoint() {
    GameManager* gm = GameManager::Instance();
    if (!gm || resID < 0 || resID >= static_cast<int>(gm->resPoints.size())) return false;
    const Vec3 here = transform().position();
    GameObject* nearest = nullptr;
    float best = kPointSearchBound;
    for (const Ref<GameObject>& each : gm->resPoints[resID]) {
        GameObject* go = each.get();
        const ResPointController* point = PointOn(go);
        // Points that are claimed, being cut or regrowing are passed over.
        if (!point || point->state != ResPointState::Idle) continue;
        // A plain distance, not a squared one, and so is the bound it starts from.
        const float d = glm::distance(here, go->transform().position());
        if (d < best) {
            best = d;
            nearest = go;
        }
    }
    if (!nearest) return false;
    target = nearest;
    state = RobotState::GoToResource;
    GoTo(nearest->transform().position());
    // Claimed as soon as it is chosen, so another robot deciding in the same frame already finds
    // it taken.
    PointOn(nearest)->SetState(ResPointState::Reserved);
    return true;
}

void RobotController::GoGather(GameObject* piece) {
    // Null leaves state and target alone, which is what lets Decide and StepPreStationed simply
    // try again on the next frame.
    if (!piece) return;
    target = piece;
    GoTo(piece->transform().position());
    state = RobotState::Gather;
}

// Decisions -----------------------------------------------------------------------------------

// With C pieces lying around the chance is (C - 1) / (C + T): never for one piece or none.
bool RobotController::IsNeedToGather(bool isCutting) {
    const GameManager::ObjectList* loose = LooseListOf(resID);
    const int count = loose ? static_cast<int>(loose->size()) : 0;
    const int odds = isCutting ? kCuttingGatherOdds : kIdleGatherOdds;
    // With 11 pieces an idle robot draws from 0 to 20 and goes for 11 to 20, 10 chances in 21 or
    // about 48%. While cutting it draws from 0 to 60 and needs 51 or more, 10 in 61 or about 16%,
    // so it is slower to leave a point it has started on.
    return Random::Range(0, count + odds) > odds;
}

// A few random samples rather than the whole list, so a ground full of pieces costs no more.
GameObject* RobotController::SelectResPiece() {
    GameManager::ObjectList* loose = LooseListOf(resID);
    if (!loose || loose->empty()) return nullptr;
    const int count = static_cast<int>(loose->size());
    const Vec3 here = transform().position();
    GameObject* chosen = nullptr;
    float best = kPieceReachSqr;
    // With three pieces there are three draws, which may hit one piece twice and miss another, so
    // the result is a near piece but not necessarily the nearest.
    for (int i = 0; i < std::min(count, kPieceSamples); ++i) {
        GameObject* piece = (*loose)[static_cast<std::size_t>(Random::Range(0, count))].get();
        const auto* item = piece ? piece->GetComponent<OwnerlessItemController>() : nullptr;
        if (!item || item->isReserved) continue;
        const float d = SquaredDistance(here, piece->transform().position());
        if (d < best) {
            best = d;
            chosen = piece;
        }
    }
    // Reserve takes the piece off this very list, so it has to wait until the draws are over;
    // inside the loop it would leave count larger than the list and an index could run past the
    // end.
    if (chosen) chosen->GetComponent<OwnerlessItemController>()->Reserve();
    return chosen;
}

float RobotController::GetRemainDisSqrt() const {
    // The square of the straight line to the agent's destination, not the length of the path left.
    // Without an agent it is 0, which the callers read as arrived.
    const NavAgent* a = agent.get();
    return a ? SquaredDistance(transform().position(), a->destination()) : 0.0f;
}

// Events --------------------------------------------------------------------------------------

void RobotController::HitResource() {
    // Fetched before the blow because ResourceUseUp clears the target. The state test drops a blow
    // of the animation that lands after the robot has already turned to something else.
    ResPointController* point = TargetPoint();
    if (!point || state != RobotState::AttackResource) return;
    // A blow that uses the point up has already sent the robot to sleep; the rest still runs, as
    // the rules have it: the gather roll may send it on at once, the sleep's end sets it Idle.
    point->CutHit(&gameObject());
    if (IsNeedToGather(true)) {
        // Only a point still being cut is handed back; one that this blow used up must keep its
        // own state, or it would be offered to robots while regrowing.
        if (point->state == ResPointState::Cutting) point->SetState(ResPointState::Idle);
        SetAttack(false);
        GameObject* piece = SelectResPiece();
        if (piece) GoGather(piece);
        else SetRobotState(RobotState::Idle);
    }
    if (isNeedStation) PocketIsFull();  // deliver first, then shelter
}

void RobotController::ResourceUseUp() {
    // The target is let go without touching the point's state, so a later PocketIsFull finds no
    // point to free.
    state = RobotState::Sleep;
    StartSleep(kUsedUpSleep);
    SetAttack(false);
    target = nullptr;
}

void RobotController::PocketIsFull() {
    // Repeated calls on the way do no more than stop the cutting animation. The point is freed
    // before state and target change, because both are needed to tell which claim is this robot's:
    // Cutting while attacking, Reserved while walking. A point in some other state is left as it
    // is.
    if (state != RobotState::GoToWarehouse) {
        ResPointController* point = TargetPoint();
        if (point && state == RobotState::AttackResource && point->state == ResPointState::Cutting)
            point->SetState(ResPointState::Idle);
        if (point && state == RobotState::GoToResource && point->state == ResPointState::Reserved)
            point->SetState(ResPointState::Idle);
        state = RobotState::GoToWarehouse;
        GoTo(EntryPos());
        target = nullptr;
    }
    SetAttack(false);
}

// Taken once, by one carrier: the pull switches the piece's colliders off at once.
void RobotController::RequestToFetch(GameObject* item, int newResID) {
    if (!item || newResID != resID) return;
    PocketController* pocket = GetPocket();
    if (!pocket) return;
    // An empty pocket takes the piece without a look at isFull or nowResID; one that holds
    // something must have room and hold the same kind.
    if (pocket->state != PocketState::Empty && (pocket->isFull || pocket->nowResID != newResID)) return;
    item->tag = "Waste";
    // Counted at once, while the piece is still being pulled in, so the next offer already meets
    // the new load.
    pocket->LoadItem(newResID, 1);
    StartRoutine(Fetch(item));
}

Routine RobotController::Fetch(Ref<GameObject> item) {
    // The piece is passed as a reference held by value because the pull goes on over many frames
    // after RequestToFetch has returned.
    return PullPieceIn(&gameObject(), std::move(item), kFetchForce, kFetchArrival);
}

// Pocket display ------------------------------------------------------------------------------

Routine RobotController::AutoCheckPlayerDis() {
    for (;;) {
        GameManager* gm = GameManager::Instance();
        const GameObject* hero = gm ? gm->mainPlayer() : nullptr;
        // At 1.7 away the square is 2.89 and the pocket shows; at 1.8 it is 3.24 and it stays
        // hidden.
        const bool near = hero && SquaredDistance(hero->transform().position(), transform().position()) < kPocketShownSqr;
        // A robot inside the warehouse is shrunk but still active, so its pocket has to be hidden
        // by its state even with the hero at the door.
        if (near && state != RobotState::Stationed) ShowPocket();
        else HidePocket();
        co_await WaitSeconds{kPocketCheckGap};
    }
}

void RobotController::ShowPocket() {
    // The flag keeps the display from being set again at every check, ten times a second; only a
    // change gets through.
    if (isPocketHide)
        if (PocketController* pocket = GetPocket()) pocket->SetPocketVisibility(true);
    isPocketHide = false;
}

void RobotController::HidePocket() {
    if (!isPocketHide)
        if (PocketController* pocket = GetPocket()) pocket->SetPocketVisibility(false);
    isPocketHide = true;
}

// Small parts ---------------------------------------------------------------------------------

void RobotController::SetRobotState(RobotState newState) {
    state = newState;
    // The other states leave the agent as it is, which is why they can be assigned to state
    // directly elsewhere. Idle and Stationed need this method, or the agent's switch would not
    // follow.
    if (state != RobotState::Idle && state != RobotState::Stationed) return;
    if (NavAgent* a = agent.get()) a->SetEnabled(state == RobotState::Idle);
}

void RobotController::SetSpeed() {
    const GameManager* gm = GameManager::Instance();
    // The bonus is a percentage: 20 gives a factor of 1.2, turning a speed of 3.5 into 4.2. It is
    // applied to the values saved in Awake, so calling this again after an upgrade does not pile
    // one bonus on another.
    const float factor = (gm ? static_cast<float>(gm->robotSpeedBuff) : 0.0f) / 100.0f + 1.0f;
    if (NavAgent* a = agent.get()) {
        a->speed = factor * oriSpeed;
        a->angularSpeed = factor * oriAngularSpeed;
        a->acceleration = factor * oriAcceleration;
    }
}

void RobotController::StartSleep(float t) { StartRoutine(Sleep(t)); }

// Not cancelled by what happens meanwhile; only a robot inside the warehouse stays there until
// the warehouse lets it out, or it would walk about unseen.
Routine RobotController::Sleep(float t) {
    co_await WaitSeconds{t};
    if (state != RobotState::Stationed) SetRobotState(RobotState::Idle);
}

// Asking again for the place it is already heading to would have the agent search its path anew
// every frame.
void RobotController::GoTo(const Vec3& destination) {
    NavAgent* a = agent.get();
    // Without the hasPath test, an agent that lost its path by being switched off would not be
    // sent again to the same place. The comparison is exact, so a piece that has moved at all gets
    // a new path.
    if (!a || (a->hasPath() && destination == requested_)) return;
    requested_ = destination;
    a->SetDestination(destination);
}

void RobotController::SetAttack(bool attacking) {
    if (Animator* a = anim.get()) a->SetBool("isAttack", attacking);
}

PocketController* RobotController::GetPocket() const {
    GameObject* display = pocketCanvas.get();
    return display ? display->GetComponent<PocketController>() : nullptr;
}

bool RobotController::PocketHoldsAnything() const {
    const PocketController* pocket = GetPocket();
    return pocket && pocket->state != PocketState::Empty;
}

// The target may be a loose piece as well as a point; null tells callers there is no point to cut
// or free.
ResPointController* RobotController::TargetPoint() const { return PointOn(target.get()); }

WarehouseController* RobotController::GetWareHouse() const {
    GameManager* gm = GameManager::Instance();
    GameObject* house = gm ? gm->warehouse() : nullptr;
    return house ? house->GetComponent<WarehouseController>() : nullptr;
}

// The warehouse's delivery detector, which also takes robots inside.
StockDetector* RobotController::Door() const {
    const WarehouseController* house = GetWareHouse();
    GameObject* detectorGo = house ? house->stockDetectorGo.get() : nullptr;
    return detectorGo ? detectorGo->GetComponent<StockDetector>() : nullptr;
}

// Without a warehouse a robot stays where it is.
Vec3 RobotController::EntryPos() const {
    const WarehouseController* house = GetWareHouse();
    return house ? house->GetEntryPos() : transform().position();
}

void RobotController::Describe(ClassInfo<RobotController>& c) {
    RegisterEnum<RobotState>({{"Idle", RobotState::Idle},
                              {"Sleep", RobotState::Sleep},
                              {"Gather", RobotState::Gather},
                              {"GoToResource", RobotState::GoToResource},
                              {"AttackResource", RobotState::AttackResource},
                              {"GoToWarehouse", RobotState::GoToWarehouse},
                              {"PreStationed", RobotState::PreStationed},
                              {"Stationed", RobotState::Stationed}});
    using R = RobotController;
    // The last two operations wrap routines: called by name, they start the routine on the robot
    // and hand nothing back.
    c.field("robotType", &R::robotType)
        .field("state", &R::state)
        .field("preState", &R::preState)
        .field("agent", &R::agent)
        .field("anim", &R::anim)
        .field("target", &R::target)
        .field("pocketCanvas", &R::pocketCanvas)
        .field("resID", &R::resID)
        .field("oriSpeed", &R::oriSpeed)
        .field("oriAngularSpeed", &R::oriAngularSpeed)
        .field("oriAcceleration", &R::oriAcceleration)
        .field("isPocketHide", &R::isPocketHide)
        .field("stateTimer", &R::stateTimer)
        .field("isNeedStation", &R::isNeedStation)
        .op("SetRobotState", &R::SetRobotState)
        .op("SetSpeed", &R::SetSpeed)
        .op("GetPocket", &R::GetPocket)
        .op("RequestToFetch", &R::RequestToFetch)
        .op("HitResource", &R::HitResource)
        .op("ResourceUseUp", &R::ResourceUseUp)
        .op("PocketIsFull", &R::PocketIsFull)
        .op("IsNeedToGather", &R::IsNeedToGather)
        .op("SelectResPiece", &R::SelectResPiece)
        .op("GetRemainDisSqrt", &R::GetRemainDisSqrt)
        .op("GetWareHouse", &R::GetWareHouse)
        .op("ShowPocket", &R::ShowPocket)
        .op("HidePocket", &R::HidePocket)
        .op<void>("Sleep", std::function<void(R&, float)>([](R& r, float t) { r.StartSleep(t); }))
        .op<void>("AutoCheckPlayerDis", std::function<void(R&)>([](R& r) { r.StartRoutine(r.AutoCheckPlayerDis()); }));
}

// Looks ---------------------------------------------------------------------------------------

void RobotLook::Start() {
    // Read once, so a robotType changed after this does not change the look. Without a
    // RobotController the wood look is shown.
    const auto* robot = gameObject().GetComponent<RobotController>();
    const ResType kind = robot ? robot->robotType : ResType::Wood;
    const std::pair<const Ref<GameObject>*, ResType> looks[] = {
        {&woodLook, ResType::Wood}, {&stoneLook, ResType::Stone}, {&crystalLook, ResType::Crystal}};
    for (const auto& [look, type] : looks)
        if (GameObject* go = look->get()) go->SetActive(type == kind);
}

void RobotLook::Describe(ClassInfo<RobotLook>& c) {
    c.field("woodLook", &RobotLook::woodLook).field("stoneLook", &RobotLook::stoneLook).field("crystalLook", &RobotLook::crystalLook);
}

}  // namespace qv
