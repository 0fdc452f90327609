/*
 * Takes in what carriers bring, shelters robots and keeps track of loose pieces. A carrier
 * touching the delivery detector has its pocket credited to the resource ledger and emptied;
 * robots called in are shrunk out of sight there and later let out one by one. Loose pieces enter
 * themselves in the manager's list for their kind, from which robots choose, and leave it when
 * reserved or destroyed. The pick-up detector offers each piece it touches to its hero or robot,
 * which decides whether to take it.
 */
#include "world/Warehouse.h"

#include <algorithm>

#include "audio/SfxController.h"
#include "core/GameManager.h"
#include "core/ResourceManager.h"
#include "core/SaveManager.h"
#include "core/Wrapping.h"
#include "host/animation/Animator.h"
#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/physics/Collider.h"
#include "ui/EmphasizeAnimator.h"
#include "world/PlayerController.h"
#include "world/PocketController.h"
#include "world/RobotController.h"

namespace qv {

namespace {

constexpr float kReleaseGap = 0.4f;
constexpr float kFallenHeight = -10.0f;
constexpr float kPlaceCheckGap = 0.5f;
constexpr float kReservation = 30.0f;

// Global upgrade 2 sends every piece the hero picks up straight to the warehouse.
bool SendsAtOnce() { return SaveManager::Owned(2); }

// The delivery sounds from the warehouse the detector belongs to.
void PlayDeliverySound(const GameObject& detector, bool isPlayer) {
    if (SfxController* sfx = SfxController::Of(&detector)) sfx->DeliverySFX(isPlayer);
}

bool Holds(const PocketController* pocket) { return pocket && pocket->state != PocketState::Empty; }

// Dead references can linger in a list, so its plain size may be more than the robots still there.
std::size_t LiveCount(const GameManager::ObjectList& list) {
    return static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [](const Ref<GameObject>& r) { return r.alive(); }));
}

}  // namespace

// Warehouse -------------------------------------------------------------------------------

Vec3 WarehouseController::GetEntryPos() const {
    GameObject* entry = entryGo.get();
    return entry ? entry->transform().position() : transform().position();
}

// The cycle is lost.
void WarehouseController::Destroyed() {
    if (GameManager* gm = GameManager::Instance()) gm->LoadLoseScene();
}

void WarehouseController::OnTriggerEnter(Collider& other) {
    if (GameObject* label = nameGo.get(); label && other.gameObject().CompareTag("Player")) label->SetActive(true);
}

void WarehouseController::OnTriggerExit(Collider& other) {
    if (GameObject* label = nameGo.get(); label && other.gameObject().CompareTag("Player")) label->SetActive(false);
}

void WarehouseController::Describe(ClassInfo<WarehouseController>& c) {
    using W = WarehouseController;
    c.field("nameGo", &W::nameGo)
        .field("entryGo", &W::entryGo)
        .field("stockDetectorGo", &W::stockDetectorGo)
        .op("GetEntryPos", &W::GetEntryPos)
        .op("Destroyed", &W::Destroyed);
}

// Delivery and shelter ----------------------------------------------------------------------

void StockDetector::OnTriggerEnter(Collider& other) { StockRequest(other); }

void StockDetector::StockRequest(Collider& other) {
    // Only solid bodies deliver; a carrier's pick-up volume reaching in ahead of it does not
    // count.
    if (other.isTrigger) return;
    GameObject& carrier = other.gameObject();
    if (carrier.CompareTag("Player")) {
        // Sought upwards, since the collider may sit on a child of the carrier.
        auto* hero = carrier.GetComponentInParent<PlayerController>();
        PocketController* pocket = hero ? hero->GetPocket() : nullptr;
        if (!Holds(pocket)) return;
        Deliver(*pocket);
        if (!SendsAtOnce()) PlayDeliverySound(gameObject(), true);
    } else if (carrier.CompareTag("Robot")) {
        auto* robot = carrier.GetComponentInParent<RobotController>();
        if (!robot) return;
        if (PocketController* pocket = robot->GetPocket(); Holds(pocket)) {
            Deliver(*pocket);
            PlayDeliverySound(gameObject(), false);
        }
        // Done with an empty pocket too, or a robot that gave up a walk would stand at the door.
        // Robots merely passing through in another state deliver and carry on with what they were
        // doing.
        if (robot->state == RobotState::GoToWarehouse) robot->SetRobotState(RobotState::Idle);
    }
}

void StockDetector::Deliver(PocketController& pocket) {
    const int n = pocket.itemNum;
    const int r = pocket.nowResID;
    GameManager* gm = GameManager::Instance();
    // The yield bonus is worked out at delivery, so the pocket itself holds the plain count. A
    // total past the integer range wraps around.
    if (ResourceManager* ledger = gm ? gm->resourceManager() : nullptr)
        ledger->SetResource(r, WrappingAdd(ledger->GetResource(r), ResIncrease(n)));
    GameObject* model = warehouseGo.get();
    if (auto* pulse = model ? model->GetComponent<EmphasizeAnimator>() : nullptr) pulse->Act(1.3f);
    pocket.ClearPocket();
}

// The endless yield upgrade is a percentage: whole hundreds multiply, the rest is the chance
// of one more share.
int StockDetector::ResIncrease(int oriNum) {
    GameManager* gm = GameManager::Instance();
    SaveManager* save = gm ? gm->saveManager() : nullptr;
    if (!gm || !gm->isInEndless || !save) return oriNum;
    // With 250 and 4 pieces, 250 / 100 + 1 gives 3 shares, 12 in all, and a draw below 50 out of
    // 100 adds 4 more for 16. At 200 the remainder is 0 and the result is 12 every time.
    const int v = save->globalUpgradeENDLESS[11];
    int total = WrappingMul(oriNum, v / 100 + 1);
    if (Random::Range(0, 100) < v % 100) total = WrappingAdd(total, oriNum);
    return total;
}

void StockDetector::CatchRobot(GameObject* robot) {
    // A second catch must be ignored: the robot's scale is already zero by then, and saving it in
    // oriScl would let robots out invisible.
    if (!robot || std::find(hidedRobot.begin(), hidedRobot.end(), robot) != hidedRobot.end()) return;
    if (auto* controller = robot->GetComponent<RobotController>()) controller->SetRobotState(RobotState::Stationed);
    hidedRobot.push_back(robot);
    // One saved scale serves all the robots let out, so they are expected to share the same size.
    oriScl = robot->transform().localScale();
    // Shrunk rather than switched off: the object stays active, and its Stationed state is what
    // keeps it still.
    robot->transform().SetLocalScale(Vec3(0.0f));
    GameManager* gm = GameManager::Instance();
    if (gm && hidedRobot.size() == LiveCount(gm->robots)) Log::Info("所有Robot已捕获");
}

// Lets out the robots that are inside when it starts, one every 0.4 s. Each leaves the list as
// it comes out, so a robot caught meanwhile (a new call-back, or one just let out walking back
// in) stays sheltered for the next release instead of being dropped from the list unreleased.
Routine StockDetector::ReleaseRobot() {
    // A copy, because the list itself changes during the waits between robots.
    const std::vector<Ref<GameObject>> leaving = hidedRobot;
    for (const Ref<GameObject>& each : leaving) {
        // Comes before the null test so that a robot destroyed while inside leaves the list as
        // well; it then costs no waiting time.
        Unshelter(each);
        GameObject* robot = each.get();
        if (!robot) continue;
        LetOut(*robot);
        co_await WaitSeconds{kReleaseGap};
    }
}

void StockDetector::Unshelter(const Ref<GameObject>& robot) {
    if (auto at = std::find(hidedRobot.begin(), hidedRobot.end(), robot); at != hidedRobot.end()) hidedRobot.erase(at);
    std::erase_if(hidedRobot, [](const Ref<GameObject>& r) { return !r.alive(); });
}

void StockDetector::LetOut(GameObject& robot) {
    if (auto* controller = robot.GetComponent<RobotController>()) {
        // Cleared along with the return to Idle, or the robot's next decision would send it
        // straight back in.
        controller->isNeedStation = false;
        controller->SetRobotState(RobotState::Idle);
    }
    if (auto* animator = robot.GetComponent<Animator>()) animator->SetBool("isAttack", false);
    robot.transform().SetLocalScale(oriScl);
}

void StockDetector::Describe(ClassInfo<StockDetector>& c) {
    using S = StockDetector;
    // StockRequest and ReleaseRobot are wrapped, the first to turn away a null collider, the
    // second to start the routine instead of returning it.
    c.field("warehouseGo", &S::warehouseGo)
        .field("hidedRobot", &S::hidedRobot)
        .field("oriScl", &S::oriScl)
        .op("StockRequest", std::function<void(S&, Collider*)>([](S& s, Collider* other) {
            if (other) s.StockRequest(*other);
        }))
        .op("ResIncrease", &S::ResIncrease)
        .op("CatchRobot", &S::CatchRobot)
        .op("ReleaseRobot", std::function<void(S&)>([](S& s) { s.StartRoutine(s.ReleaseRobot()); }));
}

// Loose pieces ------------------------------------------------------------------------------

namespace {

// Only a missing manager gives null; resID must be a valid index, as at() throws for one out of
// range.
GameManager::ObjectList* ListIn(GameManager* gm, int resID) { return gm ? &gm->ownerlessReses.at(resID) : nullptr; }

void List(GameObject& piece, int resID) {
    GameManager::ObjectList* list = ListIn(GameManager::Instance(), resID);
    // A piece already listed is not added again, since a double entry would be drawn twice as
    // often by the robots.
    if (list && std::find(list->begin(), list->end(), &piece) == list->end()) list->push_back(&piece);
}

// Not Instance(): a piece going at shutdown must not make a new manager.
void Unlist(GameObject& piece, int resID) {
    if (GameManager::ObjectList* list = ListIn(GameManager::m_Instance.get(), resID))
        std::erase(*list, Ref<GameObject>(&piece));
}

}  // namespace

void OwnerlessItemController::Start() {
    // The kind has to be set before this runs, because it decides which list the piece joins.
    List(gameObject(), resID);
    StartRoutine(CheckPlace());
}

void OwnerlessItemController::OnDestroy() { Unlist(gameObject(), resID); }

// Pieces that roll off the island are gone.
Routine OwnerlessItemController::CheckPlace() {
    for (;;) {
        if (transform().position().y < kFallenHeight) {
            // Destroying the piece leads to OnDestroy, which takes it off the list; the routine
            // ends here as there is nothing left to check.
            Destroy(&gameObject());
            co_return;
        }
        co_await WaitSeconds{kPlaceCheckGap};
    }
}

void OwnerlessItemController::Reserve() {
    // Off the list, the piece is no longer drawn by other robots. The reservation does not bind
    // the pick-up: whichever carrier touches the piece first may still take it.
    isReserved = true;
    Unlist(gameObject(), resID);
    StartRoutine(WaitGather());
}

// A robot that never arrives must not hide the piece for good.
Routine OwnerlessItemController::WaitGather() {
    // After 30 seconds a piece still lying there can be drawn again.
    co_await WaitSeconds{kReservation};
    isReserved = false;
    List(gameObject(), resID);
}

void OwnerlessItemController::Describe(ClassInfo<OwnerlessItemController>& c) {
    using O = OwnerlessItemController;
    c.field("resID", &O::resID)
        .field("isReserved", &O::isReserved)
        .op("Reserve", &O::Reserve)
        .op("CheckPlace", std::function<void(O&)>([](O& o) { o.StartRoutine(o.CheckPlace()); }))
        .op("WaitGather", std::function<void(O&)>([](O& o) { o.StartRoutine(o.WaitGather()); }));
}

// Pick-up -----------------------------------------------------------------------------------

void OwnerlessItemDetector::OnTriggerEnter(Collider& other) {
    GameObject& piece = other.gameObject();
    auto* item = piece.GetComponent<OwnerlessItemController>();
    if (!item) return;
    const int r = item->resID;
    if (GameObject* hero = mainPlayer.get()) {
        GameManager* gm = GameManager::Instance();
        // A fighting hero gathers nothing, unless the upgrade sends pieces straight to the
        // warehouse and his pocket plays no part.
        const bool mayGather = !(gm && gm->isPlayerFight) || SendsAtOnce();
        if (auto* player = hero->GetComponent<PlayerController>(); player && mayGather) player->RequestToFetch(&piece, r);
    }
    // The fight does not hold robots back; RequestToFetch itself turns down the wrong kind or a
    // full pocket.
    if (GameObject* carrier = robot.get())
        if (auto* controller = carrier->GetComponent<RobotController>()) controller->RequestToFetch(&piece, r);
}

void OwnerlessItemDetector::Describe(ClassInfo<OwnerlessItemDetector>& c) {
    c.field("mainPlayer", &OwnerlessItemDetector::mainPlayer).field("robot", &OwnerlessItemDetector::robot);
}

}  // namespace qv
