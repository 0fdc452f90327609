#pragma once
// The worker-upgrade house's menu: the robots' speed bonus (percent), the robots' pocket and the
// hero's pocket, paid with money, with no cap. `upgradeEffectOld` holds the values in force,
// `upgradeEffect` what the next purchase brings.
#include "ui/OwnTipUpgradeMenu.h"

namespace qv {

class WorkerUpgradeMenuManager final : public OwnTipUpgradeMenu {
public:
    static constexpr int kSlots = 4;  // upgrade ids 1 to 3

    WorkerUpgradeMenuManager();

    Ref<GameObject> houseGo;  // the worker-upgrade house
    std::vector<int> upgradeEffectOld;  // the values in force

    void BuyUpgrade(int upgradeID) { BuyUpgrade(upgradeID, false); }
    void BuyUpgrade(int upgradeID, bool isAdmin);

    void Start() override;
    void Update() override;

    static void Describe(ClassInfo<WorkerUpgradeMenuManager>& c);
};

}  // namespace qv
