#pragma once
// A worker house's menu, one per gathered resource (`resType`): robots of that resource, the
// pieces its resource points drop a blow (percent) and the blows a point takes before it is used
// up, paid with money, with no cap. Any purchase writes both point values of the resource.
#include "core/GameManager.h"
#include "host/core/Codec.h"
#include "ui/OwnTipUpgradeMenu.h"

namespace qv {

class WorkerMenuManager final : public OwnTipUpgradeMenu {
public:
    ResType resType = ResType::Wood;
    Ref<GameObject> houseGo;  // the worker house
    TemplateRef robotTemplate;
    Ref<GameObject> generatePoint;  // where new robots appear
    std::vector<float> upgradePriceRate;
    std::vector<int> upgradeEffectOffset;

    void BuyUpgrade(int upgradeID) { BuyUpgrade(upgradeID, false); }
    void BuyUpgrade(int upgradeID, bool isAdmin);
    int GetResID() const { return GameManager::GetResID(static_cast<int>(resType)); }

    void Start() override;
    void Update() override;

    static void Describe(ClassInfo<WorkerMenuManager>& c);

private:
    void SetPointValues();
    void MakeRobot();
};

}  // namespace qv
