#pragma once
// A hired gunner beside its fight component (which follows the hero and shoots): its walking
// speed follows the hero's speed rate as it was when the gunner was hired, and its attack clips'
// shot sounds.
#include "host/core/Component.h"
#include "host/core/Registry.h"
#include "host/core/Routine.h"

namespace qv {

class NavAgent;

class FighterController final : public Component {
public:
    Ref<NavAgent> agent;
    float oriSpeed = 0.0f;  // the agent's configured speed

    void GunShoot();    // the Gunner's attack clip
    void McGunShoot();  // the McGunner's attack clip
    Routine UpdateSpeed();

    void Start() override;

    static void Describe(ClassInfo<FighterController>& c);
};

}  // namespace qv
