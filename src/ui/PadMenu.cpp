/*
 * Finds the close button by its path anew on each call; an empty path gives null.
 */
#include "ui/PadMenu.h"

namespace qv {

GameObject* PadMenu::CloseButtonObject() const {
    return closeButton.empty() ? nullptr : gameObject().FindChild(closeButton);
}

void PadMenu::Describe(ClassInfo<PadMenu>& c) { c.field("closeButton", &PadMenu::closeButton); }

}  // namespace qv
