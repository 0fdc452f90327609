#pragma once
// A worker robot. So far what the warehouse needs of one: its state, the shelter request, and
// switching its navigation agent with the state.
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class PocketController;

enum class RobotState {
    Idle = 0, Sleep = 1, Gather = 2, GoToResource = 3, AttackResource = 4, GoToWarehouse = 5,
    PreStationed = 6, Stationed = 7
};

class RobotController final : public Component {
public:
    RobotState state = RobotState::Idle;
    bool isNeedStation = false;
    Ref<GameObject> pocketCanvas;

    // Entering Idle switches the navigation agent on, entering Stationed switches it off.
    void SetRobotState(RobotState newState);
    PocketController* GetPocket() const;
    // An offer of a loose piece by the robot's pick-up detector.
    void RequestToFetch(GameObject* item, int newResID);

    static void Describe(ClassInfo<RobotController>& c);
};

}  // namespace qv
