#pragma once
// The UI animators' entries in the class registry.

namespace qv {

void RegisterUiAnimatorClasses();

}  // namespace qv
