#pragma once
// The hero house on its plot: a foundation until the hero buys it between waves, then the
// house whose menu hires gunners and raises their attack; the hero stepping onto it opens the
// menu. Monsters cannot harm it.
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class HeroHouseController final : public Component {
public:
    Ref<GameObject> realPart;
    Ref<GameObject> basementPart;
    bool isActivated = false;  // built

    // Puts the building up without payment: after the purchase and on a restored level.
    void Build();

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;  // the plot: purchase and menu

    static void Describe(ClassInfo<HeroHouseController>& c);
};

}  // namespace qv
