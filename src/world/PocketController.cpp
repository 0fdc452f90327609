/*
 * Keeps a pocket's resource kind, count and capacity in step with its icon, its count text and its
 * folding display. LoadItem is the way in: it sets the kind on an empty pocket, raises the count,
 * may play the gathering sound and, for the hero with upgrade 2, hands over to the warehouse's
 * detector. ClearPocket is the way out. SetState opens the display when an empty pocket gets a
 * kind, and Rescale animates it. Start must come first, since it takes the full-size scale the
 * animations use and the capacity the count is measured against.
 */
#include "world/PocketController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "audio/SfxController.h"
#include "core/GameManager.h"
#include "core/SaveManager.h"
#include "host/core/Time.h"
#include "host/physics/Collider.h"
#include "host/ui/Text.h"
#include "world/RobotController.h"
#include "world/Warehouse.h"

namespace qv {

namespace {

constexpr float kAnimTime = 0.3f;
constexpr float kGatherSoundGap = 0.3f;

// Global upgrade 2 sends every piece the hero picks up straight to the warehouse.
bool SendsAtOnce() { return SaveManager::Owned(2); }

// Covers the same numbers that SetState writes to nowResID. LoadItem calls it before changing
// anything, so an unsupported number throws with the pocket still empty.
PocketState StateFor(int resID) {
    switch (resID) {
    case 2: return PocketState::Wood;
    case 3: return PocketState::Stone;
    case 4: return PocketState::Crystal;
    default: throw std::logic_error("LoadItem: a pocket holds no resource " + std::to_string(resID));
    }
}

// Between two scales: the direction turns by angle and the length changes linearly, so a
// display unfolding from zero width swells rather than sliding straight.
Vec3 SlerpByAngle(const Vec3& from, const Vec3& to, float t) {
    const float lengthFrom = glm::length(from);
    const float lengthTo = glm::length(to);
    // A zero vector has no direction to turn from, so this case falls back to a straight blend.
    if (lengthFrom < 1e-6f || lengthTo < 1e-6f) return from + (to - from) * t;
    const Vec3 a = from / lengthFrom;
    const Vec3 b = to / lengthTo;
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
    const float sine = std::sin(angle);
    // Nearly parallel directions would otherwise divide by a sine close to 0.
    const Vec3 direction = sine < 1e-6f ? glm::normalize(a + (b - a) * t)
                                        : (std::sin((1.0f - t) * angle) * a + std::sin(t * angle) * b) / sine;
    // From (0, 1, 1) to (1, 1, 1) at t = 0.5 the length is (1.414 + 1.732) / 2 = 1.573 and the
    // result about (0.48, 1.06, 1.06): the height passes its final 1 on the way.
    return direction * (lengthFrom + (lengthTo - lengthFrom) * t);
}

void Show(const Ref<GameObject>& go, bool shown) {
    if (GameObject* o = go.get()) o->SetActive(shown);
}

// Skips trigger volumes, so the detector is handed the carrier's solid body; null when the carrier
// has none.
Collider* SolidColliderOf(GameObject* go) {
    if (!go) return nullptr;
    for (Collider* c : go->GetComponents<Collider>())
        if (!c->isTrigger) return c;
    return nullptr;
}

}  // namespace

void PocketController::Start() {
    // Taken before the next line folds the display, because Folded and both animations are built
    // on it; read afterwards it would have a width of 0.
    oriScale = transform().localScale();
    transform().SetLocalScale(Folded());
    isPlayer = gameObject().CompareTag("Player");
    // The capacity has to be known before ClearPocket, which writes it into the text. A pocket
    // tagged neither Player nor Robot keeps the capacity it already had.
    if (GameManager* gm = GameManager::Instance()) {
        if (isPlayer) itemNumMAX = gm->playerPocketSize;
        else if (gameObject().CompareTag("Robot")) itemNumMAX = gm->robotPocketSize;
    }
    ClearPocket();
}

void PocketController::Update() {
    // The check runs once, on the first update. The flag it may set makes Rescale return at once,
    // so the display is not animated for a hero whose pieces go straight on.
    if (!isfirstFrame) return;
    isfirstFrame = false;
    GameManager* gm = GameManager::Instance();
    GameObject* hero = gm ? gm->mainPlayer() : nullptr;
    if (hero && followTarget.get() == hero && SendsAtOnce()) isPlayerAndTransmit = true;
}

void PocketController::LoadItem(int resID, int num) {
    // resID matters for an empty pocket alone; on a filled one the caller must already have
    // matched the kind, as RequestToFetch does. Holding 2 and loading 1 sets the count to 3.
    if (state != PocketState::Empty) num += itemNum;
    else SetState(StateFor(resID));
    SetItemNum(num);
    if (isPlayer || gameObject().CompareTag("Robot")) CoolDownGatherSound();
    // Comes last, so that kind and count are in place when the detector is asked to take the
    // stock.
    if (isPlayer && SendsAtOnce()) SendToWarehouse();
}

void PocketController::CoolDownGatherSound() {
    // Pieces loaded within 0.3 s of the last sound are silent, so a burst gives one sound instead
    // of many.
    if (!isGatherSfxReady) return;
    if (SfxController* sfx = SfxController::Of(&gameObject())) sfx->GatherSFX(isPlayer);
    isGatherSfxReady = false;
    StartRoutine(GatherCD(kGatherSoundGap));
}

// As if the hero had walked into the warehouse's delivery detector.
void PocketController::SendToWarehouse() {
    GameManager* gm = GameManager::Instance();
    GameObject* house = gm ? gm->warehouse() : nullptr;
    auto* warehouse = house ? house->GetComponent<WarehouseController>() : nullptr;
    GameObject* detectorGo = warehouse ? warehouse->stockDetectorGo.get() : nullptr;
    auto* detector = detectorGo ? detectorGo->GetComponent<StockDetector>() : nullptr;
    Collider* body = SolidColliderOf(followTarget.get());
    if (detector && body) detector->StockRequest(*body);
}

// The count is not capped: 6 with a capacity of 5 shows as 6/5 and counts as full. A count below
// capacity leaves isFull as it was; ClearPocket resets it.
void PocketController::SetItemNum(int num) {
    itemNum = num;
    GameObject* label = textGo.get();
    if (Text* text = label ? label->GetComponent<Text>() : nullptr)
        text->text = std::to_string(itemNum) + "/" + std::to_string(itemNumMAX);
    if (itemNum < itemNumMAX) return;
    isFull = true;
    if (GameObject* carrier = followTarget.get(); carrier && carrier->CompareTag("Robot"))
        if (auto* robot = carrier->GetComponent<RobotController>()) robot->PocketIsFull();
}

bool PocketController::ClearPocket() {
    const bool held = state != PocketState::Empty;
    // Folding depends on the old state, so it is decided before SetState overwrites it.
    if (isVisable && held) Fold();
    SetState(PocketState::Empty);
    SetItemNum(0);
    // Stands after SetItemNum, which marks a pocket of capacity 0 as full even at a count of 0.
    isFull = false;
    return held;
}

void PocketController::SetState(PocketState newState) {
    // Needs the old state, so it stands before the assignment at the end. Going from one kind
    // straight to another changes the icon without replaying the opening.
    if (isVisable && state == PocketState::Empty && newState != PocketState::Empty) Open();
    Show(showingGo, false);
    const Ref<GameObject>* icon = nullptr;
    switch (newState) {
    case PocketState::Empty: nowResID = -1; break;
    case PocketState::Wood: icon = &woodGo; nowResID = 2; break;
    case PocketState::Stone: icon = &stoneGo; nowResID = 3; break;
    case PocketState::Crystal: icon = &crystalGo; nowResID = 4; break;
    }
    if (icon) {
        for (const Ref<GameObject>* each : {&woodGo, &stoneGo, &crystalGo}) Show(*each, each == icon);
        showingGo = *icon;
    } else {
        showingGo = nullptr;
    }
    state = newState;
}

void PocketController::SetPocketVisibility(bool visible) {
    isVisable = visible;
    // An empty pocket has nothing to show; the stored flag takes effect when SetState next fills
    // it.
    if (state == PocketState::Empty) return;
    if (visible) Open();
    else Fold();
}

Routine PocketController::GatherCD(float duration) {
    co_await WaitSeconds{duration};
    isGatherSfxReady = true;
}

void PocketController::Open() {
    StopRoutine(disappearing_);
    appearing_ = StartRoutine(AnimAppear());
}

void PocketController::Fold() {
    StopRoutine(appearing_);
    disappearing_ = StartRoutine(AnimDisappear());
}

Routine PocketController::AnimAppear() { return Rescale(Folded(), oriScale); }
Routine PocketController::AnimDisappear() { return Rescale(oriScale, Folded()); }

// Progress is elapsed time over 0.3 s, capped at 1: two frames of 0.2 s give t = 0.67 and then 1
// instead of 1.33, so the scale does not overshoot.
Routine PocketController::Rescale(Vec3 from, Vec3 to) {
    if (isPlayerAndTransmit) co_return;  // pieces never stay: the display stays folded
    transform().SetLocalScale(from);
    float elapsed = 0.0f;
    while (elapsed < kAnimTime) {
        co_await NextFrame{};
        elapsed += Time::deltaTime();
        transform().SetLocalScale(SlerpByAngle(from, to, std::min(1.0f, elapsed / kAnimTime)));
    }
    transform().SetLocalScale(to);
}

// GatherCD is wrapped so that the named operation starts the routine; the two animation names go
// through Open and Fold, which also stop the opposite animation.
void PocketController::Describe(ClassInfo<PocketController>& c) {
    RegisterEnum<PocketState>({{"Empty", PocketState::Empty},
                               {"Wood", PocketState::Wood},
                               {"Stone", PocketState::Stone},
                               {"Crystal", PocketState::Crystal}});
    using P = PocketController;
    c.field("followTarget", &P::followTarget)
        .field("textGo", &P::textGo)
        .field("showingGo", &P::showingGo)
        .field("woodGo", &P::woodGo)
        .field("stoneGo", &P::stoneGo)
        .field("crystalGo", &P::crystalGo)
        .field("state", &P::state)
        .field("isFull", &P::isFull)
        .field("itemNum", &P::itemNum)
        .field("itemNumMAX", &P::itemNumMAX)
        .field("nowResID", &P::nowResID)
        .field("oriScale", &P::oriScale)
        .field("isVisable", &P::isVisable)
        .field("isPlayerAndTransmit", &P::isPlayerAndTransmit)
        .field("isfirstFrame", &P::isfirstFrame)
        .field("isPlayer", &P::isPlayer)
        .field("isGatherSfxReady", &P::isGatherSfxReady)
        .op("LoadItem", &P::LoadItem)
        .op("SetItemNum", &P::SetItemNum)
        .op("ClearPocket", &P::ClearPocket)
        .op("SetState", &P::SetState)
        .op("SetPocketVisibility", &P::SetPocketVisibility)
        .op("GatherCD", std::function<void(P&, float)>([](P& p, float d) { p.StartRoutine(p.GatherCD(d)); }))
        .op("AnimAppear", std::function<void(P&)>([](P& p) { p.Open(); }))
        .op("AnimDisappear", std::function<void(P&)>([](P& p) { p.Fold(); }));
}

}  // namespace qv
