#pragma once
// The level HUD's game speed button and the keys for 1x, 2x and 3x. The speed is the player's
// setting (GameSettings::gameSpeed), shown on the button as "1x", "2x" or "3x"; the window runs
// the level that many fixed frames a shown frame, so the game itself is the same at every speed.
// The scenes between levels keep their own pace.
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class SpeedButtonController final : public Component {
public:
    Ref<GameObject> speedLabel;  // the button's text

    // The button: 1x, 2x, 3x, then 1x again.
    void ChangeGameSpeed();

    void Update() override;

    // What the window runs at now: the setting in a level, 1 elsewhere or without settings.
    static int LevelSpeed();
    // Sets the player's speed (1 to 3); false when there are no settings to keep it.
    static bool ChooseSpeed(int speed);

    static void Describe(ClassInfo<SpeedButtonController>& c);

private:
    void ReadSpeedKeys();
    void ShowSpeed();
};

}  // namespace qv
