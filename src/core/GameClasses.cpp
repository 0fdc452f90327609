#include "core/GameClasses.h"

#include "host/Registry.h"

namespace qv {

void RegisterGameClasses() {
    RegisterHostClasses();
    // The game's subsystems add their classes here as they are built.
}

}  // namespace qv
