#pragma once
// A worker house of one resource (wood, stone or crystal) on its plot: a foundation until the
// hero buys it between waves, then the house whose worker menu makes and upgrades that
// resource's robots; the hero stepping onto it opens the menu. Monsters can destroy it: the
// foundation shows again, its robots keep working, and it can be bought again at the full price.
// In the endless mode its upgrades build it free at the start and give it robots.
#include "core/GameManager.h"
#include "host/core/Codec.h"
#include "host/core/Component.h"
#include "host/core/Registry.h"
#include "host/core/Routine.h"

namespace qv {

class BuildingFunction;
class WorkerMenuManager;

class WorkerHouseController final : public Component {
public:
    Ref<GameObject> realPart;
    Ref<GameObject> basementPart;
    bool isActivated = false;  // built
    ResType thisType = ResType::Wood;
    int resID = -1;  // from thisType: 2, 3 or 4
    bool isfirstFrame = true;

    // Puts the house up without payment: after the purchase, on a restored level, and in the
    // endless mode's free build.
    void Build();
    // Its health has run out.
    void Destroyed();
    Routine DelayBuild();
    Routine AutoBuyWorker();

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;  // the plot: purchase and menu

    static void Describe(ClassInfo<WorkerHouseController>& c);

private:
    void FirstFrame();
    // Throws std::logic_error for a house of no gatherable resource.
    GameManager::PriceTable GameManager::*Price() const;
    BuildingFunction* Building() const;
    WorkerMenuManager* Menu() const;
    int MenuRobotCount() const;
};

}  // namespace qv
