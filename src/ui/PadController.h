#pragma once
// The game controller's part in the game, on the kept manager object. Its stick walks the hero
// (PlayerController reads it); here: A buys the chunk the hero stands at, as the buy key does,
// Start pauses the level as Escape does, the shoulder buttons step the game speed down and up,
// and the topmost menu shown (a PadMenu) is worked by a focus: a frame round one of its
// buttons, which the d-pad moves to the nearest button that way and A presses as a click would;
// B presses the menu's close button. While a menu has the focus A only presses. Without a
// connected pad it does nothing at all.
#include <optional>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"
#include "host/ui/UiDrawList.h"

namespace qv {

class Button;
class Gamepad;
class PadMenu;

class PadController final : public Component {
public:
    Ref<GameObject> focus;      // the focused button
    Ref<GameObject> menu;       // the menu it is in
    Ref<GameObject> highlight;  // the frame, a child of the focused button

    void Update() override;

    static void Describe(ClassInfo<PadController>& c);

private:
    struct Target {
        GameObject* object;
        UiRect rect;
    };
    struct OpenMenu {
        PadMenu* menu = nullptr;
        std::vector<Target> buttons;  // in drawing order
    };

    static OpenMenu FindOpenMenu(Vec2 screen);
    static std::optional<Vec2> DpadDirection(const Gamepad& pad);
    static void ChangeSpeed(const Gamepad& pad);
    static void PauseLevel();
    static void BuyAtChunk();
    static void Press(GameObject* button, Vec2 screen);
    void KeepFocusIn(const OpenMenu& open);
    void MoveFocus(const OpenMenu& open, Vec2 direction);
    void ShowHighlight();
    void Unfocus();
};

}  // namespace qv
