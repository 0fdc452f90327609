#include "world/RobotController.h"

#include "host/navigation/NavAgent.h"
#include "world/PocketController.h"

namespace qv {

void RobotController::SetRobotState(RobotState newState) {
    state = newState;
    if (state != RobotState::Idle && state != RobotState::Stationed) return;
    if (auto* agent = gameObject().GetComponent<NavAgent>()) agent->SetEnabled(state == RobotState::Idle);
}

PocketController* RobotController::GetPocket() const {
    GameObject* display = pocketCanvas.get();
    return display ? display->GetComponent<PocketController>() : nullptr;
}

// Takes the piece when the pocket is empty or has room for more of the same resource. The
// robot's own choice of resource and the pull-in of the piece join with the robot's full rules.
void RobotController::RequestToFetch(GameObject* item, int newResID) {
    PocketController* pocket = GetPocket();
    if (!item || !pocket) return;
    if (pocket->state != PocketState::Empty && (pocket->isFull || pocket->nowResID != newResID)) return;
    item->tag = "Waste";
    pocket->LoadItem(newResID, 1);
}

void RobotController::Describe(ClassInfo<RobotController>& c) {
    RegisterEnum<RobotState>({{"Idle", RobotState::Idle},
                              {"Sleep", RobotState::Sleep},
                              {"Gather", RobotState::Gather},
                              {"GoToResource", RobotState::GoToResource},
                              {"AttackResource", RobotState::AttackResource},
                              {"GoToWarehouse", RobotState::GoToWarehouse},
                              {"PreStationed", RobotState::PreStationed},
                              {"Stationed", RobotState::Stationed}});
    using R = RobotController;
    c.field("state", &R::state)
        .field("isNeedStation", &R::isNeedStation)
        .field("pocketCanvas", &R::pocketCanvas)
        .op("SetRobotState", &R::SetRobotState)
        .op("GetPocket", &R::GetPocket)
        .op("RequestToFetch", &R::RequestToFetch);
}

}  // namespace qv
