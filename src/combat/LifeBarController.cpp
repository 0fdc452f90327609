/*
 * Carries a health fraction to a bar's image and shows or hides the whole bar to match, skipping
 * whichever of the two objects is missing.
 */
#include "combat/LifeBarController.h"

#include "host/core/Log.h"
#include "host/ui/Image.h"

namespace qv {

void LifeBarController::Start() {
    if (!bar) {
        Log::Info("Bar未注册");
        return;
    }
    if (Image* image = bar->GetComponent<Image>()) image->color.a = 0.7f;
}

void LifeBarController::SetBar(float newFill) {
    fill = newFill;
    if (GameObject* b = bar.get())
        if (Image* image = b->GetComponent<Image>()) image->fillAmount = fill;
    // The comparison is exact: 0.99 still shows the bar, 1.0 hides it.
    if (GameObject* whole = lifeBar.get()) whole->SetActive(fill != 0.0f && fill != 1.0f);
}

void LifeBarController::Describe(ClassInfo<LifeBarController>& c) {
    using L = LifeBarController;
    c.field("fill", &L::fill).field("lifeBar", &L::lifeBar).field("bar", &L::bar).op("SetBar", &L::SetBar);
}

}  // namespace qv
