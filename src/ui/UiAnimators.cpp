/*
 * Puts the three UI animator classes into the class registry, each under the name of its own type.
 */
#include "ui/UiAnimators.h"

#include "host/core/Registry.h"
#include "ui/AppearAnimator.h"
#include "ui/EmphasizeAnimator.h"
#include "ui/FadeAppearAnimator.h"

namespace qv {

void RegisterUiAnimatorClasses() {
    Registry::Add<EmphasizeAnimator>("EmphasizeAnimator");
    Registry::Add<FadeAppearAnimator>("FadeAppearAnimator");
    Registry::Add<AppearAnimator>("AppearAnimator");
}

}  // namespace qv
