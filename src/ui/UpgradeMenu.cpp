/*
 * Carries the purchase steps that the concrete upgrade menus share: finding a slot, taking its
 * price, growing that price and writing the labels. SlotOf is the only check of an id against the
 * slots, so it has to run before PaySlot, which indexes `upgradePrice` directly. Money goes
 * through a ledger kept in `resMgr`, while tips and sounds look up the UI manager on each call.
 * Without a ledger the balance reads as 0 and writes are dropped; without a UI manager, tips and
 * sounds do nothing.
 */
#include "ui/UpgradeMenu.h"

#include <stdexcept>

#include "core/GameManager.h"
#include "core/ResourceManager.h"
#include "core/SaveManager.h"
#include "host/core/Log.h"
#include "host/ui/Text.h"
#include "ui/UiManager.h"

namespace qv {

namespace {

constexpr int kMultiBuyUpgrade = 12;  // endless
constexpr double kMultiBuyDelay = 0.05;

UiManager* SceneUi() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->uiManager() : nullptr;
}

void ShowUiTip(TipType tip) {
    if (UiManager* ui = SceneUi()) ui->ShowTip(tip);
}

// A label's text element: on the label itself or, for a button, on its caption inside.
void SetLabel(const UpgradeMenu::ObjectArray& labels, int upgradeID, const std::string& text) {
    // A label the scene lacks is skipped in silence, so a menu may write texts for slots that have
    // none.
    if (upgradeID < 0 || upgradeID >= static_cast<int>(labels.size())) return;
    GameObject* go = labels[static_cast<std::size_t>(upgradeID)].get();
    if (!go) return;
    Text* label = go->GetComponent<Text>();
    if (!label) label = go->GetComponentInChildren<Text>(true);
    if (label) label->text = text;
}

}  // namespace

void UpgradeMenu::SetMenuActive(bool isActive) {
    if (GameObject* panel = realPart.get()) panel->SetActive(isActive);
    // The flag is set before MenuShown runs, so an override already sees the menu as open. Opening
    // an open menu calls MenuShown again.
    isMenuActive = isActive;
    if (isActive) MenuShown();
}

ResourceManager* UpgradeMenu::Ledger() {
    if (!resMgr)
        if (GameManager* gm = GameManager::Instance()) resMgr = gm->resourceManager();
    return resMgr.get();
}

int UpgradeMenu::Resource(int resType) {
    ResourceManager* ledger = Ledger();
    return ledger ? ledger->GetResource(resType) : 0;
}

void UpgradeMenu::SetResource(int resType, int num) {
    if (ResourceManager* ledger = Ledger()) ledger->SetResource(resType, num);
}

int UpgradeMenu::GetCrystal() { return Resource(static_cast<int>(ResType::Crystal)); }
int UpgradeMenu::GetMoney() { return Resource(static_cast<int>(ResType::Money)); }

void UpgradeMenu::OpenNoAdTip() { ShowUiTip(TipType::NoAdTip); }
void UpgradeMenu::OpenNoMoneyTip() { ShowUiTip(TipType::NoMoneyTip); }
void UpgradeMenu::OpenMaxLevelTip() { ShowUiTip(TipType::MaxLevelTip); }
void UpgradeMenu::OpenPrerequisiteTip() { ShowUiTip(TipType::PrerequisiteTip); }

bool UpgradeMenu::PaySlot(std::size_t slot, int resType, bool isAdmin) {
    if (isAdmin) return true;
    const int have = Resource(resType);
    // A balance equal to the price is enough: 50 held against a price of 50 leaves 0.
    if (have < upgradePrice[slot]) {
        OpenNoMoneyTip();
        return false;
    }
    SetResource(resType, have - upgradePrice[slot]);
    return true;
}

void UpgradeMenu::PlayHeavyClick() {
    if (UiManager* ui = SceneUi()) ui->HeavyClickSFX();
}

void UpgradeMenu::LogMissingPriceLabels(int lastID) const {
    // The size test comes first, so a list shorter than `lastID` counts as missing labels and is
    // not read past its end.
    for (int id = 1; id <= lastID; ++id)
        if (id >= static_cast<int>(coinButtonTextGo.size()) || !coinButtonTextGo[static_cast<std::size_t>(id)]) Log::Info("null");
}

std::size_t UpgradeMenu::SlotOf(int upgradeID) const {
    // `upgradeEffect` sets the number of slots: with 4 elements, ids 1 to 3 pass. `upgradePrice`
    // must be at least as long.
    const int slots = static_cast<int>(upgradeEffect.size());
    if (upgradeID < 1 || upgradeID >= slots)
        throw std::logic_error(std::string(className()) + " on '" + gameObject().path() + "': no upgrade " +
                               std::to_string(upgradeID) + " (not implemented)");
    return static_cast<std::size_t>(upgradeID);
}

void UpgradeMenu::SetEffectText(int upgradeID, const std::string& text) { SetLabel(effectGo, upgradeID, text); }
void UpgradeMenu::SetPriceText(int upgradeID, const std::string& text) { SetLabel(coinButtonTextGo, upgradeID, text); }

int UpgradeMenu::GrownPrice(int price, float factor) {
    const float grown = static_cast<float>(price) * factor;
    // Compared before the cast, since converting a float beyond the int range is undefined. A
    // price of 25 at factor 1.5 gives 37.5 and returns 37.
    if (!(grown < static_cast<float>(kPriceCeiling))) return kPriceCeiling;  // NaN too
    return static_cast<int>(grown);
}

std::string UpgradeMenu::CappedPriceText(int price, int value, int cap, const std::string& fullText) {
    // Tested first, because a locked slot with value 0 would otherwise count as having reached its
    // cap.
    if (cap == 0) return "锁定";
    return value < cap ? GameManager::FormatNumber(price) : fullText;
}

bool UpgradeMenu::IsMultiBuy(bool isMulti) {
    GameManager* gm = GameManager::Instance();
    return isMulti && gm && gm->isInEndless && SaveManager::EndlessLevel(kMultiBuyUpgrade) != 0;
}

// `purchase` is taken by value so that it outlives the caller across the waits; whatever it
// captures must live as long. It must not start RepeatPurchase itself, or each repeat would start
// two more.
Routine UpgradeMenu::RepeatPurchase(std::function<void()> purchase) {
    co_await WaitSeconds{kMultiBuyDelay};
    purchase();
    co_await WaitSeconds{kMultiBuyDelay};
    purchase();
}

void UpgradeMenu::Describe(ClassInfo<UpgradeMenu>& c) {
    using M = UpgradeMenu;
    c.field("realPart", &M::realPart)
        .field("isMenuActive", &M::isMenuActive)
        .field("resMgr", &M::resMgr)
        .field("effectGo", &M::effectGo)
        .field("coinButtonTextGo", &M::coinButtonTextGo)
        .field("upgradePrice", &M::upgradePrice)
        .field("upgradeEffect", &M::upgradeEffect)
        .op("SetMenuActive", &M::SetMenuActive)
        .op("CloseMenu", &M::CloseMenu)
        .op("GetCrystal", &M::GetCrystal)
        .op("GetMoney", &M::GetMoney)
        .op("OpenNoAdTip", &M::OpenNoAdTip)
        .op("OpenNoMoneyTip", &M::OpenNoMoneyTip)
        .op("OpenMaxLevelTip", &M::OpenMaxLevelTip)
        .op("OpenPrerequisiteTip", &M::OpenPrerequisiteTip);
}

}  // namespace qv
