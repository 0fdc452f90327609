#pragma once
// The worker-upgrade house on its plot: a foundation until the hero buys it between waves,
// then the house whose menu raises the robots' speed and the robots' and the hero's pocket
// sizes; the hero stepping onto it opens the menu. Monsters cannot harm it.
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class WorkerUpgradeHouseController final : public Component {
public:
    Ref<GameObject> realPart;
    Ref<GameObject> basementPart;
    bool isActivated = false;  // built

    // Puts the building up without payment: after the purchase and on a restored level.
    void Build();

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;  // the plot: purchase and menu

    static void Describe(ClassInfo<WorkerUpgradeHouseController>& c);
};

}  // namespace qv
