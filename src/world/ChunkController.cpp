/*
 * Runs the land chunks: each works out its grid cell and price, registers itself, and moves
 * between Sleep, Preview and Active. A side detector raises or lowers the preview, and Update
 * offers the buy button or takes the buy key while `isReadyBuy` is set. A purchase goes through
 * RequestToBuyChunk, which checks the money, to BuyChunk and SetState. Chunks find each other
 * through the GameManager's grid, which the endless land grant uses to spread from one chunk to
 * the next.
 */
#include "world/ChunkController.h"

#include <cmath>
#include <cstdlib>

#include "audio/SfxController.h"
#include "core/GameManager.h"
#include "core/GameSettings.h"
#include "core/ResourceManager.h"
#include "core/SaveManager.h"
#include "core/Wrapping.h"
#include "host/input/Input.h"
#include "host/physics/Collider.h"
#include "ui/EmphasizeAnimator.h"
#include "ui/FadeAppearAnimator.h"
#include "ui/SettingsMenu.h"
#include "ui/UiManager.h"

namespace qv {

namespace {

constexpr float kChunkSize = 5.0f;
constexpr int kMoney = static_cast<int>(ResType::Money);

void Show(const Ref<GameObject>& go, bool shown) {
    if (GameObject* o = go.get()) o->SetActive(shown);
}

// With no manager or ledger the balance counts as 0, so no chunk with a positive price can be
// bought.
int Money() {
    GameManager* gm = GameManager::Instance();
    ResourceManager* ledger = gm ? gm->resourceManager() : nullptr;
    return ledger ? ledger->GetResource(kMoney) : 0;
}

}  // namespace

void ChunkController::Awake() {
    const Vec3 p = transform().position();
    // Truncation rounds toward zero, which keeps both sides of the centre alike: 7.5 gives 1 and
    // -7.5 gives -1, where rounding down would give -2.
    coX = static_cast<int>(std::trunc(p.x / kChunkSize));
    coZ = static_cast<int>(std::trunc(p.z / kChunkSize));
    CalPrice();
}

// The price grows eightfold with each step away from the centre: (1, 0) costs 5 and (1, 1) costs
// 40. A coordinate of 2 on either axis overrides that with 500, and (2, 2) with 1000. The amounts
// 5 and 500 also serve OpenExploreMenuIfNeeded as marks of the near and outer land, so changing
// them here means changing them there.
void ChunkController::CalPrice() {
    const int ax = std::abs(coX);
    const int az = std::abs(coZ);
    const int n = ax + az;
    chunkPrice = 5;
    for (int i = 1; i < n; ++i) chunkPrice = WrappingMul(chunkPrice, 8);
    if (ax == 2 || az == 2) chunkPrice = 500;
    if (ax == 2 && az == 2) chunkPrice = 1000;
}

// Land that opens without a purchase. Endless mode uses two opposite corners; otherwise it takes a
// later cycle and a distance of 4, which holds for the corners (±2, ±2) and would hold for (3, 1)
// too.
bool ChunkController::IsMonGen() const {
    GameManager* gm = GameManager::Instance();
    if (!gm) return false;
    if (gm->isInEndless) return (coX == -2 && coZ == -2) || (coX == 2 && coZ == 2);
    return std::abs(coX) + std::abs(coZ) == 4 && gm->gameCycleNum > 1;
}

void ChunkController::Register() {
    if (GameManager* gm = GameManager::Instance()) gm->RegisterChunk(coX, coZ, &gameObject());
}

void ChunkController::Start() {
    Register();
    // The main chunk keeps the look it has in the scene. Its state is not made Active here, which
    // is why IsActive also asks for `isMainChunk`.
    if (!isMainChunk) {
        Show(realPart, false);
        Show(extendPart, false);
        Show(detectPart, true);
        for (const Ref<GameObject>& label : buyCanvas) Show(label, false);
    }
    // This has to follow the hiding above, or the opened land would be hidden again.
    if (IsMonGen()) SetState(ChunkState::Active);
    if (GameManager* gm = GameManager::Instance()) resourceManager = gm->resourceManager();
}

// Sets the state and shows the parts that belong to it. Preview and Sleep both hide the land, so
// asking for either on an open chunk would take its land out of sight again.
void ChunkController::SetState(ChunkState newState) {
    state = newState;
    switch (state) {
    case ChunkState::Active:
        Show(realPart, true);
        Show(extendPart, false);
        Show(detectPart, false);
        Register();
        if (auto* pulse = gameObject().GetComponent<EmphasizeAnimator>()) pulse->Act(1.3f, 0.5f);
        // Land that opens by itself at the start makes no purchase sound.
        if (!isMainChunk && !IsMonGen())
            if (SfxController* sfx = SfxController::Of(&gameObject())) sfx->BrightBubbleSFX();
        OpenExploreMenuIfNeeded();
        break;
    case ChunkState::Preview:
        Show(realPart, false);
        Show(detectPart, true);
        SetFadeTarget(true);
        break;
    case ChunkState::Sleep:
        Show(realPart, false);
        Show(detectPart, true);
        SetFadeTarget(false);
        break;
    }
}

void ChunkController::SetFadeTarget(bool show) {
    if (auto* fade = gameObject().GetComponent<FadeAppearAnimator>()) fade->isTargetShow = show;
}

// Buying an outer-ring chunk while a chunk next to the centre is still closed suggests exploring
// the near land first.
void ChunkController::OpenExploreMenuIfNeeded() {
    GameManager* gm = GameManager::Instance();
    // Corners cost 1000 and so never bring up the suggestion.
    if (!gm || gm->isInEndless || chunkPrice != 500) return;
    for (auto& row : gm->Chunks)
        for (const Ref<GameObject>& cell : row) {
            GameObject* go = cell.get();
            auto* other = go ? go->GetComponent<ChunkController>() : nullptr;
            // The centre's price is 5 as well, since the price loop does not run for it, so it has
            // to be excluded by its flag. The first closed neighbour found is enough.
            if (other && other->chunkPrice == 5 && !other->isMainChunk && other->state != ChunkState::Active) {
                if (UiManager* ui = gm->uiManager()) ui->ShowExploreMenu();
                return;
            }
        }
}

void ChunkController::Update() {
    // The settings panel takes the keys while it is open (a key being bound, say).
    if (Input::GetKeyDown(GameSettings::BuyKey()) && !SettingsMenu::TakesKeys()) BuyIfReady();
    GameManager* gm = GameManager::Instance();
    UiManager* ui = gm ? gm->uiManager() : nullptr;
    if (isReadyBuy) {
        // The money is compared anew each frame, so the button appears as soon as the hero can pay
        // while still standing there.
        if (state != ChunkState::Active && !isMainChunk && Money() >= chunkPrice && ui) {
            ui->focusChunk = this;
            ui->ShowBuyChunkButton();
        }
        return;
    }
    // Only the chunk holding the focus takes the button away; otherwise every chunk out of reach
    // would hide the one offered by another.
    if (ui && ui->focusChunk.get() == this) {
        ui->HideBuyChunkButton();
        ui->focusChunk = nullptr;
    }
}

void ChunkController::BuyIfReady() {
    if (isReadyBuy && state != ChunkState::Active) RequestToBuyChunk();
}

void ChunkController::RequestToBuyChunk() {
    GameManager* gm = GameManager::Instance();
    SaveManager* save = gm ? gm->saveManager() : nullptr;
    if (gm && gm->isInEndless && save && save->globalUpgradeENDLESS[1] != 0) {
        // The endless land grant: this chunk opens for free and the opening spreads.
        if (!IsActive()) {
            // The chunk has to be Active before its routine starts: neighbours skip open chunks,
            // and that is what brings the spreading to an end.
            SetState(ChunkState::Active);
            isReadyBuy = false;
        }
        // This also runs for a chunk that is already open, so a repeated request spreads to
        // neighbours still closed.
        StartRoutine(DelayBuyChunk());
        return;
    }
    // The only check of the balance on the way to a purchase; BuyChunk subtracts without looking.
    if (Money() >= chunkPrice) BuyChunk(false);
}

// Asks the four neighbours one at a time, 0.1 seconds apart, and each one opened starts its own
// round, so the land opens as a wave. Each neighbour is looked up just before use, and its pointer
// is not used after a wait.
Routine ChunkController::DelayBuyChunk() {
    co_await WaitSeconds{0.1f};
    for (int i = 0; i < 4; ++i) {
        ChunkController* next = ChunkAt(coX + nearOffsetX[i], coZ + nearOffsetZ[i]);
        if (next && !next->IsActive()) next->RequestToBuyChunk();
        co_await WaitSeconds{0.1f};
    }
}

// Opens the chunk, charging the price unless `isAdmin` is set. An open chunk returns early, so it
// is never paid for twice.
void ChunkController::BuyChunk(bool isAdmin) {
    if (IsActive()) return;
    if (!isAdmin) {
        GameManager* gm = GameManager::Instance();
        if (ResourceManager* ledger = gm ? gm->resourceManager() : nullptr)
            ledger->SetResource(kMoney, WrappingSub(ledger->GetResource(kMoney), chunkPrice));
    }
    SetState(ChunkState::Active);
    // With the flag down, the next Update gives up the focus and hides the buy button.
    isReadyBuy = false;
}

// Drops the walls toward open neighbours. Side i means the same direction in the offsets,
// `nearChunk` and `walls`, so the arrays must keep one order. Repeating the call only hides walls
// already hidden.
void ChunkController::UpdateChunk() {
    for (int i = 0; i < 4; ++i) {
        if (nearChunk[i]) continue;
        ChunkController* neighbour = ChunkAt(coX + nearOffsetX[i], coZ + nearOffsetZ[i]);
        if (neighbour && neighbour->IsActive()) CheckNewNeighbor(i, &neighbour->gameObject());
    }
}

void ChunkController::CheckNewNeighbor(int direction, GameObject* /*neighbour*/) {
    // `at` throws for a direction outside 0 to 3.
    if (GameObject* wall = walls.at(direction).get()) wall->SetActive(false);
}

// The chunk registered at grid coordinates (x, z), if any still exists. Coordinates outside
// the grid hold none.
ChunkController* ChunkController::ChunkAt(int x, int z) const {
    GameManager* gm = GameManager::Instance();
    if (!gm || x < -5 || x > 4 || z < -5 || z > 4) return nullptr;
    // Coordinates from -5 to 4 become indices 0 to 9: the chunk at (2, -2) is in Chunks[7][3].
    GameObject* go = gm->Chunks[x + 5][z + 5].get();
    return go ? go->GetComponent<ChunkController>() : nullptr;
}

void ChunkController::Describe(ClassInfo<ChunkController>& c) {
    RegisterEnum<ChunkState>(
        {{"Sleep", ChunkState::Sleep}, {"Preview", ChunkState::Preview}, {"Active", ChunkState::Active}});
    using C = ChunkController;
    c.field("isReadyBuy", &C::isReadyBuy)
        .field("coX", &C::coX)
        .field("coZ", &C::coZ)
        .field("nearOffsetX", &C::nearOffsetX)
        .field("nearOffsetZ", &C::nearOffsetZ)
        .field("isMainChunk", &C::isMainChunk)
        .field("nearChunk", &C::nearChunk)
        .field("realPart", &C::realPart)
        .field("extendPart", &C::extendPart)
        .field("detectPart", &C::detectPart)
        .field("chunkPrice", &C::chunkPrice)
        .field("resourceManager", &C::resourceManager)
        .field("walls", &C::walls)
        .field("buyCanvas", &C::buyCanvas)
        .field("state", &C::state)
        .op("Register", &C::Register)
        .op("CalPrice", &C::CalPrice)
        .op("IsMonGen", &C::IsMonGen)
        .op("SetState", &C::SetState)
        .op("RequestToBuyChunk", &C::RequestToBuyChunk)
        .op("BuyChunk", &C::BuyChunk)
        .op("UpdateChunk", &C::UpdateChunk)
        .op("IsActive", &C::IsActive);
}

// Side detectors -----------------------------------------------------------------------------

void DetectorController::Awake() {
    // The chunk is two levels up, so a detector must stay a grandchild of its chunk. Without that
    // ancestor there is no owner and the triggers do nothing.
    GameObject* part = gameObject().parent();
    chunk = part ? part->parent() : nullptr;
}

ChunkController* DetectorController::Owner() const {
    GameObject* go = chunk.get();
    return go ? go->GetComponent<ChunkController>() : nullptr;
}

void DetectorController::OnTriggerEnter(Collider& other) {
    if (other.isTrigger || !other.gameObject().CompareTag("Player")) return;
    ChunkController* owner = Owner();
    if (!owner) return;
    owner->SetState(ChunkState::Preview);
    // Only the label on the hero's side is shown, so `detectorID` must match that side's index in
    // `buyCanvas`.
    for (int side = 0; side < 4; ++side)
        if (GameObject* label = owner->buyCanvas[side].get()) label->SetActive(side == detectorID);
}

void DetectorController::OnTriggerExit(Collider& other) {
    if (other.isTrigger || !other.gameObject().CompareTag("Player")) return;
    // Sleep only turns the fade around; the side's label stays switched on until another detector
    // changes it.
    if (ChunkController* owner = Owner()) owner->SetState(ChunkState::Sleep);
}

void DetectorController::Describe(ClassInfo<DetectorController>& c) {
    c.field("detectorID", &DetectorController::detectorID).field("chunk", &DetectorController::chunk);
}

}  // namespace qv
