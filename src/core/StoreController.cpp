/*
 * Turns the hero's step onto a post into money. Start looks up the ledger and settles whether a
 * wood post stays; a trigger entry then reads the counter, price and pocket before changing any of
 * them, and pays for the two stocks separately. Without a game manager or ledger a post sells
 * nothing.
 */
#include "core/StoreController.h"

#include "audio/SfxController.h"
#include "core/ResourceManager.h"
#include "core/Wrapping.h"
#include "host/physics/Collider.h"
#include "host/scene/SceneLoader.h"
#include "ui/EmphasizeAnimator.h"
#include "world/PlayerController.h"
#include "world/PocketController.h"

namespace qv {

namespace {

PocketController* HeroPocket() {
    GameManager* gm = GameManager::Instance();
    GameObject* hero = gm ? gm->mainPlayer() : nullptr;
    auto* player = hero ? hero->GetComponent<PlayerController>() : nullptr;
    return player ? player->GetPocket() : nullptr;
}

}  // namespace

void StoreController::Start() {
    GameManager* gm = GameManager::Instance();
    resMgr = gm ? gm->resourceManager() : nullptr;
    // The kind is tested first, so posts of other kinds never register as wood posts.
    if (thisType == ResType::Wood && gm && !gm->RegisterWoodStore()) {
        // Only the first wood post of a level stays; the others become trees.
        if (!treeTemplate.empty())
            Instantiate(treeTemplate, transform().position(), transform().rotation(), gameObject().parent());
        gameObject().SetActive(false);
    }
    isFirstFrame = false;
}

void StoreController::OnTriggerEnter(Collider& other) {
    if (other.isTrigger) return;
    GameObject& who = other.gameObject();
    if (who.CompareTag("Detector") || !who.CompareTag("Player")) return;
    ResourceManager* ledger = resMgr.get();
    if (!ledger) return;
    const int k = GameManager::GetResID(static_cast<int>(thisType));
    if (k < 0) return;
    const int a = ledger->GetResource(k);
    const int price = ledger->GetResPrice(k);
    PocketController* pocket = HeroPocket();
    const int n = pocket && pocket->state != PocketState::Empty ? pocket->itemNum : 0;
    if (a != 0) {
        ledger->SetResource(k, 0);
        ledger->AddResource(1, WrappingMul(a, price));
    }
    // A nonzero n means a pocket was found, so no null test is needed here. With 3 stored, 2
    // matching pieces carried and a price of 5, the ledger gains 15, then 10; pieces of another
    // kind stay in the pocket.
    if (n != 0 && pocket->nowResID == k) {
        pocket->ClearPocket();
        ledger->AddResource(1, WrappingMul(n, price));
    } else if (a == 0) {
        return;  // nothing to sell
    }
    // Reached only after a sale, so a visit that sold nothing gives neither pulse nor sound.
    if (auto* pulse = gameObject().GetComponent<EmphasizeAnimator>()) pulse->Act(2.0f);
    if (SfxController* sfx = SfxController::Of(&gameObject())) sfx->MoneySFX();
}

void StoreController::Describe(ClassInfo<StoreController>& c) {
    c.field("thisType", &StoreController::thisType)
        .field("treeTemplate", &StoreController::treeTemplate)
        .field("resMgr", &StoreController::resMgr)
        .field("isFirstFrame", &StoreController::isFirstFrame);
}

}  // namespace qv
