#pragma once
// A character's attack reach: the trigger volume on a child object of its own, handing the
// monsters it holds to the character's fight component.
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class FightFunction;

// The trigger volume of a character's attack reach, on a child object of its own, so that the
// volume's overlaps with resource points and the like never reach the character's other
// components. It hands the volume's monsters to the character's fight component.
class AttackRangeDetector final : public Component {
public:
    Ref<FightFunction> fight;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Describe(ClassInfo<AttackRangeDetector>& c);
};

}  // namespace qv
