#include "world/WorkerHouseController.h"

#include <functional>
#include <stdexcept>
#include <string>

#include "combat/BuildingFunction.h"
#include "core/SaveManager.h"
#include "ui/UiManager.h"
#include "ui/WorkerMenuManager.h"
#include "world/FacilityPlot.h"

namespace qv {

namespace {

constexpr int kAutoBuildUpgrade = 14;   // endless: every worker house stands from the start
constexpr int kAutoRobotsUpgrade = 13;  // endless: robots a new house gets, by level
constexpr float kAutoBuildDelay = 0.25f;
constexpr float kFirstRobotDelay = 0.2f;
constexpr float kRobotInterval = 0.3f;
constexpr int kRobotSlot = 1;  // the worker menu's robots

bool InEndless() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->isInEndless;
}

}  // namespace

BuildingFunction* WorkerHouseController::Building() const { return gameObject().GetComponent<BuildingFunction>(); }

void WorkerHouseController::Awake() {
    FacilityPlot::ShowBuilt(realPart, basementPart, false);
    resID = GameManager::GetResID(static_cast<int>(thisType));
}

void WorkerHouseController::Update() {
    if (isfirstFrame) FirstFrame();
}

void WorkerHouseController::FirstFrame() {
    isfirstFrame = false;
    if (InEndless() && SaveManager::EndlessLevel(kAutoBuildUpgrade) != 0) StartRoutine(DelayBuild());
}

void WorkerHouseController::OnTriggerEnter(Collider& other) {
    if (!FacilityPlot::IsHeroBody(other)) return;
    if (isActivated) {
        if (UiManager* ui = FacilityPlot::Ui()) ui->SetWorkerMenuActive(true, resID);
        return;
    }
    if (FacilityPlot::Buy(Price())) Build();
}

GameManager::PriceTable GameManager::*WorkerHouseController::Price() const {
    switch (thisType) {
    case ResType::Crystal: return &GameManager::crystalWorkerHouseCost;
    case ResType::Stone: return &GameManager::stoneWorkerHouseCost;
    case ResType::Wood: return &GameManager::woodWorkerHouseCost;
    default: throw std::logic_error("not implemented: a worker house of resource " + std::to_string(static_cast<int>(thisType)));
    }
}

void WorkerHouseController::Build() {
    FacilityPlot::ShowBuilt(realPart, basementPart, true);
    isActivated = true;
    if (BuildingFunction* b = Building()) {
        b->Revive();
        b->state = BuildingState::Normal;
    }
    FacilityPlot::Celebrate(gameObject());
    StartRoutine(AutoBuyWorker());
}

// Its robots keep working; the foundation offers the house again.
void WorkerHouseController::Destroyed() {
    isActivated = false;
    FacilityPlot::ShowBuilt(realPart, basementPart, false);
}

Routine WorkerHouseController::DelayBuild() {
    co_await WaitSeconds{kAutoBuildDelay};
    if (!isActivated) Build();  // a continued level may have built it already
}

// In the endless mode a house whose menu counts no robots yet gets the upgrade's robots, one
// every 0.3 s, free of charge.
Routine WorkerHouseController::AutoBuyWorker() {
    co_await WaitSeconds{kFirstRobotDelay};
    if (!InEndless()) co_return;
    const int robots = SaveManager::EndlessLevel(kAutoRobotsUpgrade);
    if (MenuRobotCount() != 0) co_return;
    for (int i = 1; i <= robots; ++i) {
        co_await WaitSeconds{kRobotInterval};
        if (WorkerMenuManager* menu = Menu()) menu->BuyUpgrade(kRobotSlot, true);
    }
}

// The UI manager's worker menu for resID; none outside a level or for a menu that is missing.
WorkerMenuManager* WorkerHouseController::Menu() const {
    UiManager* ui = FacilityPlot::Ui();
    if (!ui || resID < 0 || resID >= static_cast<int>(ui->workerMenuGo.size())) return nullptr;
    GameObject* menu = ui->workerMenuGo[static_cast<std::size_t>(resID)].get();
    return menu ? menu->GetComponent<WorkerMenuManager>() : nullptr;
}

// The robots the worker menu has bought (its upgrade level 1); none before its slots exist.
int WorkerHouseController::MenuRobotCount() const {
    const WorkerMenuManager* menu = Menu();
    if (!menu || menu->upgradeEffect.size() <= static_cast<std::size_t>(kRobotSlot)) return 0;
    return menu->upgradeEffect[kRobotSlot];
}

void WorkerHouseController::Describe(ClassInfo<WorkerHouseController>& c) {
    using W = WorkerHouseController;
    c.field("realPart", &W::realPart)
        .field("basementPart", &W::basementPart)
        .field("isActivated", &W::isActivated)
        .field("thisType", &W::thisType)
        .field("resID", &W::resID)
        .field("isfirstFrame", &W::isfirstFrame)
        .op("Build", &W::Build)
        .op("Destroyed", &W::Destroyed)
        .op<void>("DelayBuild", std::function<void(W&)>([](W& w) { w.StartRoutine(w.DelayBuild()); }))
        .op<void>("AutoBuyWorker", std::function<void(W&)>([](W& w) { w.StartRoutine(w.AutoBuyWorker()); }));
}

}  // namespace qv
