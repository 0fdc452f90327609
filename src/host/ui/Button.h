#pragma once
// A button of the on-screen UI: a click calls the operations bound to it, in order. Clicks come
// from the pointer on the desktop and from the console's `click` everywhere.
#include <vector>

#include "host/core/Binding.h"
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class Button final : public Component {
public:
    bool interactable = true;
    std::vector<OperationBinding> onClick;

    // Whether a click now would do anything.
    bool CanClick() const { return interactable && isActiveAndEnabled(); }
    // Returns false (and calls nothing) when the button cannot be clicked, or when the click comes
    // from its own onClick (directly or round a ring of buttons), which would never end.
    bool Click();

    static void Describe(ClassInfo<Button>& c);

private:
    bool clicking_ = false;  // its onClick is being called
};

}  // namespace qv
