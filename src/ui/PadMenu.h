#pragma once
// Marks a menu a game controller can work: its buttons (those under it, but not under a menu
// nested in it) take the pad's focus while it is the topmost menu shown, and B presses its
// `closeButton` (a path below the menu's object; none: B does nothing here).
#include <string>

#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class PadMenu final : public Component {
public:
    std::string closeButton;

    // The close button's object, if the menu names one that is there.
    GameObject* CloseButtonObject() const;

    static void Describe(ClassInfo<PadMenu>& c);
};

}  // namespace qv
