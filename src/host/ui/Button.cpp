#include "host/ui/Button.h"

namespace qv {

bool Button::Click() {
    if (!CanClick()) return false;
    // A bound operation may change this list (or destroy the button): call a copy.
    const std::vector<OperationBinding> calls = onClick;
    for (const OperationBinding& b : calls) Invoke(b);
    return true;
}

void Button::Describe(ClassInfo<Button>& c) {
    c.field("interactable", &Button::interactable).field("onClick", &Button::onClick).op("Click", &Button::Click);
}

}  // namespace qv
