#include "ui/UiManager.h"

#include "host/ui/RectTransform.h"
#include "ui/EmphasizeAnimator.h"
#include "world/ChunkController.h"

namespace qv {

namespace {

// Where a UI element sits: its anchored position for a laid-out element, else its world place.
Vec3 PlaceOf(GameObject& go) {
    if (auto* rect = go.GetComponent<RectTransform>()) return Vec3(rect->anchoredPosition, 0.0f);
    return go.transform().position();
}

const Vec3 kOutOfSight(10000.0f, 10000.0f, 10000.0f);

}  // namespace

void UiManager::Start() {
    if (GameObject* button = BuyChunkButton.get()) {
        oriBuyChunkButtonPos = PlaceOf(*button);
        HideBuyChunkButton();
    }
}

void UiManager::MoveBuyChunkButton(const Vec3& position) {
    GameObject* button = BuyChunkButton.get();
    if (!button) return;
    if (auto* rect = button->GetComponent<RectTransform>()) rect->anchoredPosition = Vec2(position);
    else button->transform().SetPosition(position);
}

void UiManager::ShowBuyChunkButton() {
    if (isBuyChunkButtonActive) return;
    isBuyChunkButtonActive = true;
    MoveBuyChunkButton(oriBuyChunkButtonPos);
    if (GameObject* button = BuyChunkButton.get())
        if (auto* pulse = button->GetComponent<EmphasizeAnimator>()) pulse->Act(1.3f);
    // The bubble sound plays here once sound effects exist.
}

void UiManager::HideBuyChunkButton() {
    isBuyChunkButtonActive = false;
    MoveBuyChunkButton(kOutOfSight);
}

void UiManager::BuyChunk() {
    HideBuyChunkButton();
    if (ChunkController* chunk = focusChunk.get()) chunk->RequestToBuyChunk();
}

void UiManager::ShowExploreMenu() {
    if (GameObject* menu = exploreMenuGo.get()) menu->SetActive(true);
}

void UiManager::HideExploreMenu() {
    if (GameObject* menu = exploreMenuGo.get()) menu->SetActive(false);
    // The firm click sound plays here once sound effects exist.
}

void UiManager::Describe(ClassInfo<UiManager>& c) {
    c.field("BuyChunkButton", &UiManager::BuyChunkButton)
        .field("exploreMenuGo", &UiManager::exploreMenuGo)
        .field("focusChunk", &UiManager::focusChunk)
        .field("isBuyChunkButtonActive", &UiManager::isBuyChunkButtonActive)
        .field("oriBuyChunkButtonPos", &UiManager::oriBuyChunkButtonPos)
        .op("ShowBuyChunkButton", &UiManager::ShowBuyChunkButton)
        .op("HideBuyChunkButton", &UiManager::HideBuyChunkButton)
        .op("BuyChunk", &UiManager::BuyChunk)
        .op("ShowExploreMenu", &UiManager::ShowExploreMenu)
        .op("HideExploreMenu", &UiManager::HideExploreMenu);
}

}  // namespace qv
