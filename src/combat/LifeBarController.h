#pragma once
// A health bar over a character or a building: `bar`'s image fills to the health fraction, and
// the whole bar (`lifeBar`) shows only while the fraction is neither full nor empty.
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class LifeBarController final : public Component {
public:
    float fill = 1.0f;
    Ref<GameObject> lifeBar;
    Ref<GameObject> bar;

    void SetBar(float newFill);

    void Start() override;

    static void Describe(ClassInfo<LifeBarController>& c);
};

}  // namespace qv
