#include "core/GlobalUpgradeManager.h"

#include <functional>
#include <stdexcept>
#include <string>

#include "core/GameManager.h"
#include "core/ResourceManager.h"
#include "core/SaveManager.h"
#include "core/Wrapping.h"
#include "host/core/Log.h"
#include "host/ui/Text.h"
#include "ui/BlacksmithMenuController.h"
#include "ui/UiManager.h"
#include "ui/WorkerMenuManager.h"
#include "ui/WorkerUpgradeMenuManager.h"

namespace qv {

namespace {

constexpr int kMoney = static_cast<int>(ResType::Money);
constexpr int kCrystal = static_cast<int>(ResType::Crystal);
constexpr int kGlory = static_cast<int>(ResType::Glory);
constexpr int kLastStandard = 18;
constexpr int kLastEndless = 15;
constexpr const char* kFullText = "满级";

// Standard upgrades bought at the start of a level through the level's own menus.
constexpr int kWoodProduction = 1;
constexpr int kCrystalProduction = 9;
constexpr int kRobotUpgrades = 10;
constexpr int kHeroUpgrades = 11;
constexpr int kStoneProduction = 18;
constexpr int kProductionSlot = 2;

struct EndlessRow {
    float rate;
    int step;
    int max;
};

// By endless id (row 0 unused): the price multiplier after a purchase, the level step and the
// level at which the upgrade is complete.
constexpr EndlessRow kEndlessRows[kLastEndless + 1] = {
    {0.0f, 0, 0},
    {1.35f, 1, 1},       // 1: free land
    {1.35f, 1, 1},       // 2: starting stock
    {1.35f, 1, 1},       // 3: barriers
    {1.35f, 1, 1},       // 4: gunners' shells
    {1.35f, 1, 1},       // 5: more hires
    {1.35f, 1, 1},       // 6: the towers' endless maxima
    {1.35f, 25, 10000},  // 7: tower attack, percent
    {1.35f, 25, 10000},  // 8: tower health, percent
    {2.0f, 20, 10000},   // 9: tower range
    {1.35f, 25, 10000},  // 10: barrier health, percent
    {1.5f, 20, 10000},   // 11: delivery bonus, percent
    {1.35f, 1, 1},       // 12: multi-buy
    {1.1f, 1, 5},        // 13: robots a new worker house hires
    {1.35f, 1, 1},       // 14: worker houses build themselves
    {1.1f, 1, 5},        // 15: free worker upgrades
};

// The endless upgrades whose effect label counts robots or purchases rather than percent.
bool IsCountEffect(int upgradeID) { return upgradeID == 13 || upgradeID == 15; }
constexpr int kEffectLabels[] = {7, 8, 9, 10, 11, 13, 15};

SaveManager* Save() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->saveManager() : nullptr;
}

UiManager* SceneUi() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->uiManager() : nullptr;
}

ResourceManager* Ledger() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->resourceManager() : nullptr;
}

int Counter(int resType) {
    ResourceManager* ledger = Ledger();
    return ledger ? ledger->GetResource(resType) : 0;
}

void SetCounter(int resType, int num) {
    if (ResourceManager* ledger = Ledger()) ledger->SetResource(resType, num);
}

void ShowUiTip(TipType tip) {
    if (UiManager* ui = SceneUi()) ui->ShowTip(tip);
}

// A label's text element: on the label itself or, for a button, on its caption inside.
void SetLabel(const GlobalUpgradeManager::ObjectArray& labels, int upgradeID, const std::string& text) {
    if (upgradeID >= static_cast<int>(labels.size())) return;
    GameObject* go = labels[static_cast<std::size_t>(upgradeID)].get();
    if (!go) return;
    Text* label = go->GetComponent<Text>();
    if (!label) label = go->GetComponentInChildren<Text>(true);
    if (label) label->text = text;
}

// Prices past `compactAbove` are shown compact ("1.2M").
std::string PriceText(int price, int compactAbove) {
    return price > compactAbove ? GameManager::FormatNumber(price) : std::to_string(price);
}

// An id from a button or the console that names no upgrade: an error naming the store, nothing
// changed.
void CheckID(const GlobalUpgradeManager& store, int upgradeID, int lastID) {
    if (upgradeID >= 1 && upgradeID <= lastID) return;
    throw std::logic_error("GlobalUpgradeManager on '" + store.gameObject().path() + "': no upgrade " +
                           std::to_string(upgradeID) + " (not implemented)");
}

// The next endless price: the product in floats, truncated, and past the ceiling (or wrapped
// round by an earlier fault) set to the ceiling. A product too large for an int is caught before
// the conversion, which could not hold it.
int GrownEndlessPrice(const GameManager& gm, int price, float rate) {
    const float grown = static_cast<float>(price) * rate;
    if (grown > static_cast<float>(gm.maxIntNum)) return gm.maxIntNum;
    return gm.DealOverflow(static_cast<int>(grown));
}

template <class Menu>
Menu* MenuOn(const Ref<GameObject>& go) {
    GameObject* o = go.get();
    return o ? o->GetComponent<Menu>() : nullptr;
}

WorkerMenuManager* WorkerMenu(const UiManager& ui, ResType type) {
    const auto index = static_cast<std::size_t>(type);
    return index < ui.workerMenuGo.size() ? MenuOn<WorkerMenuManager>(ui.workerMenuGo[index]) : nullptr;
}

void Repeat(int times, const std::function<void()>& purchase) {
    for (int i = 0; i < times; ++i) purchase();
}

void BuyProduction(WorkerMenuManager* menu, int times) {
    if (menu) Repeat(times, [menu] { menu->BuyUpgrade(kProductionSlot); });
}

}  // namespace

void GlobalUpgradeManager::Start() { SetPrice(); }

void GlobalUpgradeManager::SetPrice() {
    for (int id = 1; id <= kLastStandard; ++id) {
        int price = 8000;
        if (id <= 3 || id == 17) price = 1000;
        else if (id >= 13 && id <= 16) price = 30000;
        upgradePrice[static_cast<std::size_t>(id)] = price;
    }
    for (int id = 1; id <= kLastEndless; ++id) {
        const auto i = static_cast<std::size_t>(id);
        upgradePriceRateENDLESS[i] = kEndlessRows[i].rate;
        upgradeEffectOffsetENDLESS[i] = kEndlessRows[i].step;
        maxEffectENDLESS[i] = kEndlessRows[i].max;
    }
}

void GlobalUpgradeManager::FetchPrice() {
    SaveManager* save = Save();
    if (!save) return;
    for (std::size_t id = 1; id <= kLastEndless; ++id) upgradePriceENDLESS[id] = save->upgradePriceENDLESS[id];
}

void GlobalUpgradeManager::UpdateMenu() {
    SaveManager* save = Save();
    GameManager* gm = GameManager::Instance();
    const bool endless = gm && gm->isInEndless;
    for (int id = 1; id <= kLastStandard; ++id) {
        const bool full = endless || (save && save->GetGlobalUpgrade(id));
        SetLabel(coinButtonTextGo, id, full ? kFullText : PriceText(upgradePrice[static_cast<std::size_t>(id)], 99999));
    }
}

void GlobalUpgradeManager::UpdateMenuENDLESS() {
    FetchPrice();
    SaveManager* save = Save();
    if (!save) return;
    for (int id = 1; id <= kLastEndless; ++id) {
        const auto i = static_cast<std::size_t>(id);
        const bool full = save->globalUpgradeENDLESS[i] >= maxEffectENDLESS[i];
        SetLabel(coinButtonTextGoENDLESS, id, full ? kFullText : PriceText(upgradePriceENDLESS[i], 9999));
    }
    for (int id : kEffectLabels) {
        const auto i = static_cast<std::size_t>(id);
        const int level = save->globalUpgradeENDLESS[i];
        const std::string unit = IsCountEffect(id) ? "" : "%";
        const std::string text =
            level >= maxEffectENDLESS[i]
                ? "已达最大效果：" + std::to_string(maxEffectENDLESS[i]) + unit
                : std::to_string(level) + unit + " → " + std::to_string(level + upgradeEffectOffsetENDLESS[i]) + unit;
        SetLabel(effectTextGoENDLESS, id, text);
    }
}

void GlobalUpgradeManager::BuyUpgrade(int upgradeID) {
    BuyUpgrade(upgradeID, false);
    if (GameManager* gm = GameManager::Instance()) gm->SaveNow();
}

void GlobalUpgradeManager::BuyUpgrade(int upgradeID, bool isAdmin) {
    CheckID(*this, upgradeID, kLastStandard);
    GameManager* gm = GameManager::Instance();
    SaveManager* save = Save();
    if (!gm || !save) return;
    if (gm->isInEndless) return OpenMaxLevelTip();
    const auto i = static_cast<std::size_t>(upgradeID);
    const int glory = GetGlory();
    if (glory < upgradePrice[i] && !isAdmin) return OpenNoMoneyTip();
    if (save->globalUpgrade[i] && !isAdmin) return OpenMaxLevelTip();
    if (!isAdmin) {
        SetCounter(kGlory, glory - upgradePrice[i]);
        gm->gloryStorage = GetGlory();
    }
    save->globalUpgrade[i] = true;
    UpdateMenu();
    if (UiManager* ui = SceneUi()) ui->HeavyClickSFX();
}

void GlobalUpgradeManager::BuyUpgradeENDLESS(int upgradeID) {
    CheckID(*this, upgradeID, kLastEndless);
    GameManager* gm = GameManager::Instance();
    SaveManager* save = Save();
    if (!gm || !save) return;
    FetchPrice();  // a purchase before the first display pays the saved price, never a stale one
    const auto i = static_cast<std::size_t>(upgradeID);
    const int glory = GetGlory();
    const int price = upgradePriceENDLESS[i];
    if (glory < price) {
        OpenNoMoneyTip();
    } else if (save->globalUpgradeENDLESS[i] < maxEffectENDLESS[i]) {
        SetCounter(kGlory, 1);  // a change the counter's text always shows
        SetCounter(kGlory, WrappingSub(glory, price));
        gm->gloryStorageENDLESS = GetGlory();
        save->upgradePriceENDLESS[i] = GrownEndlessPrice(*gm, price, upgradePriceRateENDLESS[i]);
        save->globalUpgradeENDLESS[i] += upgradeEffectOffsetENDLESS[i];
        UpdateMenuENDLESS();
        if (UiManager* ui = SceneUi()) ui->HeavyClickSFX();
    } else {
        OpenMaxLevelTip();
    }
    gm->SaveNow();
}

int GlobalUpgradeManager::GetGlory() { return Counter(kGlory); }
int GlobalUpgradeManager::GetMoney() { return Counter(kMoney); }
int GlobalUpgradeManager::GetCrystal() { return Counter(kCrystal); }

void GlobalUpgradeManager::OpenNoMoneyTip() { ShowUiTip(TipType::NoMoneyTip); }
void GlobalUpgradeManager::OpenMaxLevelTip() { ShowUiTip(TipType::MaxLevelTip); }
void GlobalUpgradeManager::OpenNoAdTip() { ShowUiTip(TipType::NoAdTip); }
void GlobalUpgradeManager::OpenPrerequisiteTip() { ShowUiTip(TipType::PrerequisiteTip); }

// Ordinary paid purchases: the caller has filled every counter first, so they cost the player
// nothing, and each raises the menu's next price as any purchase does.
void GlobalUpgradeManager::ApplyUpgrade() {
    GameManager* gm = GameManager::Instance();
    SaveManager* save = Save();
    UiManager* ui = SceneUi();
    if (!gm || !save || !ui || gm->gameState != GameState::MainScene) return;
    if (save->GetGlobalUpgrade(kWoodProduction)) BuyProduction(WorkerMenu(*ui, ResType::Wood), 9);
    if (save->GetGlobalUpgrade(kCrystalProduction)) BuyProduction(WorkerMenu(*ui, ResType::Crystal), 19);
    if (save->GetGlobalUpgrade(kRobotUpgrades))
        if (auto* robots = MenuOn<WorkerUpgradeMenuManager>(ui->workerUpgradeMenuGo))
            Repeat(3, [robots] {
                robots->BuyUpgrade(1);  // speed
                robots->BuyUpgrade(2);  // pocket
            });
    if (save->GetGlobalUpgrade(kHeroUpgrades))
        if (auto* smith = MenuOn<BlacksmithMenuController>(ui->blacksmithMenuGo)) {
            Repeat(17, [smith] { smith->BuyUpgrade(1); });  // attack
            smith->BuyUpgrade(2);                           // the area skill
            Repeat(3, [smith] { smith->BuyUpgrade(3); });   // speed
        }
    if (save->GetGlobalUpgrade(kStoneProduction)) BuyProduction(WorkerMenu(*ui, ResType::Stone), 14);
    std::string owned = "已升级: ";
    for (int id = 1; id <= kLastStandard; ++id)
        if (save->GetGlobalUpgrade(id)) owned += std::to_string(id) + " , ";
    Log::Info(owned);
}

// Every endless upgrade is read where it acts; nothing is bought ahead.
void GlobalUpgradeManager::ApplyUpgradeENDLESS() {}

int GlobalUpgradeManager::MaxLevelENDLESS(int upgradeID) {
    return upgradeID >= 1 && upgradeID <= kLastEndless ? kEndlessRows[upgradeID].max : 0;
}

void GlobalUpgradeManager::Describe(ClassInfo<GlobalUpgradeManager>& c) {
    using M = GlobalUpgradeManager;
    c.field("coinButtonTextGo", &M::coinButtonTextGo)
        .field("coinButtonTextGoENDLESS", &M::coinButtonTextGoENDLESS)
        .field("effectTextGoENDLESS", &M::effectTextGoENDLESS)
        .field("upgradePrice", &M::upgradePrice)
        .field("upgradePriceENDLESS", &M::upgradePriceENDLESS)
        .field("upgradePriceRateENDLESS", &M::upgradePriceRateENDLESS)
        .field("upgradeEffectOffsetENDLESS", &M::upgradeEffectOffsetENDLESS)
        .field("maxEffectENDLESS", &M::maxEffectENDLESS)
        .field("isTipShowing", &M::isTipShowing)
        .op("SetPrice", &M::SetPrice)
        .op("FetchPrice", &M::FetchPrice)
        .op("UpdateMenu", &M::UpdateMenu)
        .op("UpdateMenuENDLESS", &M::UpdateMenuENDLESS)
        .op<void, int>("BuyUpgrade", std::function<void(M&, int)>([](M& m, int id) { m.BuyUpgrade(id); }))
        .op<void, int, bool>("BuyUpgrade",
                             std::function<void(M&, int, bool)>([](M& m, int id, bool admin) { m.BuyUpgrade(id, admin); }))
        .op("BuyUpgradeENDLESS", &M::BuyUpgradeENDLESS)
        .op("GetGlory", &M::GetGlory)
        .op("GetMoney", &M::GetMoney)
        .op("GetCrystal", &M::GetCrystal)
        .op("OpenNoMoneyTip", &M::OpenNoMoneyTip)
        .op("OpenMaxLevelTip", &M::OpenMaxLevelTip)
        .op("OpenNoAdTip", &M::OpenNoAdTip)
        .op("OpenPrerequisiteTip", &M::OpenPrerequisiteTip)
        .op("ApplyUpgrade", &M::ApplyUpgrade)
        .op("ApplyUpgradeENDLESS", &M::ApplyUpgradeENDLESS);
}

}  // namespace qv
