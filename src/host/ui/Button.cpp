#include "host/ui/Button.h"

#include "host/core/GameObject.h"
#include "host/core/Log.h"

namespace qv {

bool Button::Click() {
    if (!CanClick()) return false;
    if (clicking_) {
        Log::Warning("button '" + gameObject().path() + "' is clicked by its own onClick; that click is ignored");
        return false;
    }
    // A bound operation may change this list (or destroy the button, which waits for the frame's
    // end): call a copy.
    const std::vector<OperationBinding> calls = onClick;
    clicking_ = true;
    struct EndClick {
        bool& clicking;
        ~EndClick() { clicking = false; }
    } endClick{clicking_};
    for (const OperationBinding& b : calls) Invoke(b);
    return true;
}

void Button::Describe(ClassInfo<Button>& c) {
    c.field("interactable", &Button::interactable).field("onClick", &Button::onClick).op("Click", &Button::Click);
}

}  // namespace qv
