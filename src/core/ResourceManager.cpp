/*
 * Stores the level's counters and keeps their labels in step. Each write to a counter here passes
 * through SetResource, which records the number, unlocks the kind on a non-zero value and hands
 * the label to SetResourceText. AddResource builds on that and also credits glory to the current
 * cycle's earnings in the game manager. Start picks the opening state by scene: full defaults in a
 * level, glory alone in the store, nothing elsewhere.
 */
#include "core/ResourceManager.h"

#include <stdexcept>

#include "core/GameManager.h"
#include "core/SaveManager.h"
#include "core/Wrapping.h"
#include "host/ui/Text.h"

namespace qv {

namespace {

// A counter's label: the text on the object itself, or the first one inside it.
Text* LabelOf(GameObject* go) {
    if (Text* t = go->GetComponent<Text>()) return t;
    return go->GetComponentInChildren<Text>(true);
}

}  // namespace

void ResourceManager::SetResource(int resourceID, int num) {
    if (resourceID < 1 || resourceID > 5)
        throw std::logic_error("SetResource: no resource kind " + std::to_string(resourceID));
    resources[resourceID] = num;
    // Zero never locks a kind again: wood that goes from 5 to 0 stays visible as 0, while wood
    // that was never gained stays hidden. The flag must be set before SetResourceText reads it.
    if (num != 0) isResUnlocked[resourceID] = true;
    // The empty slot 0 lets the kind serve as the index; the range check above keeps it from being
    // dereferenced.
    Ref<GameObject>* texts[] = {nullptr, &moneyGo, &woodGo, &stoneGo, &crystalGo, &gloryGo};
    GameObject* go = texts[resourceID]->get();
    if (!go) {
        if (resourceID == static_cast<int>(ResType::Glory)) return;  // shown nowhere in this scene
        // The number and the unlock flag are already stored when this throws.
        throw std::logic_error("SetResource: the scene has no text for resource kind " + std::to_string(resourceID));
    }
    SetResourceText(go, num, resourceID);
}

// The sum wraps on overflow instead of being undefined. For glory, a negative num lowers the
// cycle's earnings along with the counter.
void ResourceManager::AddResource(int resourceID, int num) {
    SetResource(resourceID, WrappingAdd(GetResource(resourceID), num));
    if (resourceID != static_cast<int>(ResType::Glory)) return;
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // Each mode has its own earnings, so the reference picks the one to credit.
    int& earned = gm->isInEndless ? gm->gloryLastCycleENDLESS : gm->gloryLastCycle;
    earned = WrappingAdd(earned, num);
}

void ResourceManager::SetResourceText(GameObject* go, int num, int resID) {
    if (!isResUnlocked[CheckedIndex(resID, isResUnlocked.size(), "SetResourceText")]) {
        go->SetActive(false);
        return;
    }
    GameManager* gm = GameManager::Instance();
    // In the menu scene an unlocked label is left exactly as it is, neither shown nor rewritten.
    if (gm && gm->gameState == GameState::MenuScene) return;
    go->SetActive(true);
    if (Text* label = LabelOf(go)) label->text = GameManager::FormatNumber(num);
}

void ResourceManager::SetDefaultRes() {
    // Locks come off only through SetResource, so clearing them first leaves money visible at 5
    // and the kinds set to 0 hidden.
    isResUnlocked.fill(false);
    SetResource(1, 5);
    for (int kind = 2; kind <= 5; ++kind) SetResource(kind, 0);
    GameManager* gm = GameManager::Instance();
    SaveManager* save = gm ? gm->saveManager() : nullptr;
    const bool endless = gm && gm->isInEndless;
    // Replaces the 5 rather than adding to it, so the level opens with 1000 money, not 1005.
    if (SaveManager::Owned(3)) SetResource(1, 1000);  // owned in the endless mode too
    if (endless && save && save->globalUpgradeENDLESS[2] != 0)
        for (int kind = 2; kind <= 4; ++kind) SetResource(kind, 1000);
}

void ResourceManager::SetInfiniteRes() {
    // Uses SetResource rather than AddResource, so the glory granted does not count as earned.
    for (int kind = 1; kind <= 5; ++kind) SetResource(kind, 1000000000);
}

void ResourceManager::Start() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    switch (gm->gameState) {
    case GameState::MainScene:
        SetDefaultRes();
        SetResPrice(2, 1);
        SetResPrice(3, 4);
        SetResPrice(4, 30);
        break;
    case GameState::StoreScene:
        isResUnlocked.fill(false);
        // Unlocked by hand so that an empty purse still shows as 0; SetResource alone would leave
        // a zero counter hidden.
        isResUnlocked[5] = true;
        break;
    case GameState::MenuScene:
    case GameState::WinScene:
    case GameState::LoseScene: break;
    }
}

void ResourceManager::Describe(ClassInfo<ResourceManager>& c) {
    using R = ResourceManager;
    c.field("moneyGo", &R::moneyGo)
        .field("woodGo", &R::woodGo)
        .field("stoneGo", &R::stoneGo)
        .field("crystalGo", &R::crystalGo)
        .field("gloryGo", &R::gloryGo)
        .field("resources", &R::resources)
        .field("resPrice", &R::resPrice)
        .field("isResUnlocked", &R::isResUnlocked)
        .op("GetResource", &R::GetResource)
        .op("SetResource", &R::SetResource)
        .op("AddResource", &R::AddResource)
        .op("GetResPrice", &R::GetResPrice)
        .op("SetResPrice", &R::SetResPrice)
        .op("SetDefaultRes", &R::SetDefaultRes)
        .op("SetInfiniteRes", &R::SetInfiniteRes);
}

}  // namespace qv
