#pragma once
// Pulling a picked-up loose piece into its carrier: the hero and the robots take pieces alike,
// each with its own pull and reach.
#include "host/core/Component.h"
#include "host/core/Routine.h"

namespace qv {

// At once the piece's colliders go off (so no other pick-up volume is offered it), its drag
// becomes 1 and its gravity off; then every frame a force of `force` draws it toward `carrier`,
// until it is closer than `arrival` and is removed. Ends early if either goes away.
Routine PullPieceIn(Ref<GameObject> carrier, Ref<GameObject> item, float force, float arrival);

}  // namespace qv
