#pragma once
// A spiked barrier: only in the endless mode with its upgrade owned. It stands up on its own at
// the start and after each wave, can be bought again between waves, and every monster that
// strikes it loses a share of its own maximum health (thorns). All barriers take their values
// from the one barrier menu every second.
#include "host/core/Component.h"
#include "host/core/Registry.h"
#include "host/core/Routine.h"

namespace qv {

class BarrierUpgradeMenuManager;
class BuildingFunction;

class BarrierController final : public Component {
public:
    Ref<GameObject> realPart;
    Ref<GameObject> basementPart;
    Ref<GameObject> GeneratePoint;
    int thornRate = 1;  // percent of the attacker's maximum health
    bool isActivated = false;
    bool isfirstFrame = true;
    Ref<BarrierUpgradeMenuManager> upConIns;  // cache behind upCon()

    void Build() { Build(false); }
    void Build(bool isAdmin);
    void Rebuild();
    void Destroyed();
    // The barrier menu's component on the UI manager's barrier menu, looked up while it is not
    // known; none while the level has no barrier menu.
    BarrierUpgradeMenuManager* upCon();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    static void Describe(ClassInfo<BarrierController>& c);

private:
    void FirstFrame();
    void TakeMenuValues(const BarrierUpgradeMenuManager& menu);
    BuildingFunction* Building() const;
    Routine AutoUpdateAttributes();
};

}  // namespace qv
