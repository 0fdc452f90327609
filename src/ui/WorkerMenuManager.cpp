/*
 * Fills a worker house's menu from a fixed table chosen by `resType` and sells its three upgrades
 * for money. Start copies the table into the per-slot vectors, and Update prints them while the
 * menu is open. BuyUpgrade takes the payment, raises the slot's price and value, and passes the
 * resource's point values on to the GameManager. A robot purchase also places a new robot at the
 * generate point.
 */
#include "ui/WorkerMenuManager.h"

#include <functional>

#include "host/scene/SceneLoader.h"
#include "world/RobotController.h"

namespace qv {

namespace {

constexpr int kMoney = static_cast<int>(ResType::Money);
constexpr std::size_t kRobots = 1;
constexpr std::size_t kProduction = 2;  // percent
constexpr std::size_t kStock = 3;

// Four columns indexed by upgrade slot. Slots start at 1, so entry 0 of each column is filler, and
// the columns must stay equally long because a purchase reads all four at the same index.
struct WorkerTable {
    std::vector<int> price;
    std::vector<float> priceRate;
    std::vector<int> effect;
    std::vector<int> offset;
};

// By resource kind; none for a kind no worker gathers.
const WorkerTable* TableOf(ResType type) {
    // For wood a robot costs 5 at first with a price rate of 2, production starts at 100 percent
    // and gains 100 a purchase, and stock starts at 5 and gains 1.
    static const WorkerTable wood{{0, 5, 50, 20}, {0.0f, 2.0f, 1.5f, 1.5f}, {0, 0, 100, 5}, {0, 0, 100, 1}};
    static const WorkerTable stone{{0, 20, 200, 100}, {0.0f, 2.0f, 1.5f, 1.5f}, {0, 0, 100, 10}, {0, 0, 100, 3}};
    static const WorkerTable crystal{{0, 50, 100, 100}, {0.0f, 1.25f, 1.25f, 1.25f}, {0, 0, 100, 10}, {0, 0, 100, 2}};
    switch (type) {
    case ResType::Wood: return &wood;
    case ResType::Stone: return &stone;
    case ResType::Crystal: return &crystal;
    default: return nullptr;
    }
}

}  // namespace

// A menu of another resource gets no slots and cannot be used.
void WorkerMenuManager::Start() {
    if (const WorkerTable* table = TableOf(resType)) {
        upgradePrice = table->price;
        upgradePriceRate = table->priceRate;
        upgradeEffect = table->effect;
        upgradeEffectOffset = table->offset;
    }
    SetMenuActive(false);
    Ledger();
}

void WorkerMenuManager::Update() {
    // The size check keeps the indexing below in bounds for a resource without a table, whose
    // vectors Start leaves as they were.
    if (!isMenuActive || upgradeEffect.size() <= kStock) return;
    const int rate = upgradeEffect[kProduction];
    const int stock = upgradeEffect[kStock];
    SetEffectText(kProduction, std::to_string(rate) + "% → " + Percent(rate + upgradeEffectOffset[kProduction]));
    SetEffectText(kStock, std::to_string(stock) + " → " + std::to_string(stock + upgradeEffectOffset[kStock]));
    for (std::size_t slot = kRobots; slot <= kStock; ++slot)
        SetPriceText(static_cast<int>(slot), GameManager::FormatNumber(upgradePrice[slot]));
}

void WorkerMenuManager::BuyUpgrade(int upgradeID, bool isAdmin) {
    const std::size_t slot = SlotOf(upgradeID);
    if (!PaySlot(slot, kMoney, isAdmin)) return;
    // The price and the value change only once PaySlot has accepted, so a refused purchase leaves
    // the slot as it was.
    upgradePrice[slot] = GrownPrice(upgradePrice[slot], upgradePriceRate[slot]);
    upgradeEffect[slot] += upgradeEffectOffset[slot];
    SetPointValues();
    if (!isAdmin) PlayHeavyClick();
    if (slot != kRobots) return;
    MakeRobot();
    upgradeEffect[kRobots] += 1;  // its step is 0: the value counts the robots
}

// The production rate is whole pieces a blow: 150 percent drops one.
void WorkerMenuManager::SetPointValues() {
    GameManager* gm = GameManager::Instance();
    const int resID = GetResID();
    if (!gm || resID < 0) return;
    const auto index = static_cast<std::size_t>(resID);
    // The division is between integers and drops the remainder before the cast: 200 percent gives
    // 2.
    gm->resPointProductRate[index] = static_cast<float>(upgradeEffect[kProduction] / 100);
    gm->resPointStockNum[index] = upgradeEffect[kStock];
}

void WorkerMenuManager::MakeRobot() {
    if (robotTemplate.empty()) return;
    // Without a generate point the robot appears at the menu's own position.
    const GameObject* at = generatePoint.get();
    GameObject* made = Instantiate(robotTemplate, at ? at->transform().position() : transform().position());
    // The controller sits on the child named "Robot", not on the template's root, so renaming that
    // child would leave new robots without their resource type.
    GameObject* body = made->FindChild("Robot");
    if (auto* robot = body ? body->GetComponent<RobotController>() : nullptr) robot->robotType = resType;
}

void WorkerMenuManager::Describe(ClassInfo<WorkerMenuManager>& c) {
    using W = WorkerMenuManager;
    c.field("resType", &W::resType)
        .field("houseGo", &W::houseGo)
        .field("robotTemplate", &W::robotTemplate)
        .field("generatePoint", &W::generatePoint)
        .field("upgradePriceRate", &W::upgradePriceRate)
        .field("upgradeEffectOffset", &W::upgradeEffectOffset)
        .op<void, int>("BuyUpgrade", std::function<void(W&, int)>([](W& m, int id) { m.BuyUpgrade(id); }))
        .op<void, int, bool>("BuyUpgrade", std::function<void(W&, int, bool)>([](W& m, int id, bool admin) { m.BuyUpgrade(id, admin); }))
        .op("GetResID", &W::GetResID);
}

}  // namespace qv
