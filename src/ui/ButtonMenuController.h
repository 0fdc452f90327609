#pragma once
// The level's status button menu, on "ButtonMenu": the work / fight switch of the hero, the
// leave button, and the advance button with its panel of the run's bonuses. The buttons start
// hidden and show as the run goes on.
#include <string>

#include "host/core/Component.h"
#include "host/core/Registry.h"
#include "host/core/Routine.h"

namespace qv {

class ButtonMenuController final : public Component {
public:
    Ref<GameObject> stateButton;
    Ref<GameObject> leaveButton;
    Ref<GameObject> advanceButton;
    Ref<GameObject> advanceInfo;
    Ref<GameObject> lifeRate;
    Ref<GameObject> gloryRate;
    Ref<GameObject> atkRate;
    Ref<GameObject> advanceLayer;
    std::string workIcon;  // sprite names of the state button
    std::string fightIcon;
    bool isPlayerFight = false;
    bool isAdvanceShow = false;

    void ShowStateButton();
    void ShowLeaveButton();
    void ShowAdvanceButton();
    void UpdateAdvanceInfo();
    Routine DelayUpdateAdvanceInfo();
    void OnStateButtonClicked();
    void OnAdvanceButtonClicked();

    void Start() override;

    static void Describe(ClassInfo<ButtonMenuController>& c);
};

}  // namespace qv
