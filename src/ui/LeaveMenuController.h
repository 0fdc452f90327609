#pragma once
// The confirmation panel for leaving the level early: leaving ends the cycle through the lose
// scene and keeps the glory earned so far. A leave is asked for once a level.
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class LeaveMenuController final : public Component {
public:
    Ref<GameObject> realPart;  // the panel
    bool isLeaving = false;

    void Show();
    void Hide();
    void RequestToLeave();

    static void Describe(ClassInfo<LeaveMenuController>& c);
};

}  // namespace qv
