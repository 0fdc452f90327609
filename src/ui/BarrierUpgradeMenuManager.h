#pragma once
// The one upgrade menu of all barriers: their thorn rate and their health, paid with crystal,
// with no cap. It keeps each slot's value before the last purchase for its labels, and the
// number of ruined barriers a restored save has them rebuild for free. In the endless mode a
// press may buy three times.
#include "host/core/Routine.h"
#include "ui/OwnTipUpgradeMenu.h"

namespace qv {

class BarrierUpgradeMenuManager final : public OwnTipUpgradeMenu {
public:
    static constexpr int kSlots = 3;  // upgrade ids 1 and 2

    BarrierUpgradeMenuManager();

    std::vector<int> upgradeEffectOld;  // the values before the last purchase
    int rebuildNum = 0;                 // ruined barriers still to rebuild for free

    void BuyUpgrade(int upgradeID) { BuyUpgrade(upgradeID, false, true); }
    void BuyUpgrade(int upgradeID, bool isAdmin) { BuyUpgrade(upgradeID, isAdmin, false); }
    void BuyUpgrade(int upgradeID, bool isAdmin, bool isMulti);
    Routine DelayBuyUpgrade(int upgradeID, bool isAdmin);

    void Start() override;
    void Update() override;

    static void Describe(ClassInfo<BarrierUpgradeMenuManager>& c);

private:
    void ApplyThornRate();
    void ApplyHealth();
};

}  // namespace qv
