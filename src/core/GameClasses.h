#pragma once

namespace qv {
// Registers every component class of the game with the registry (the host's come first).
void RegisterGameClasses();
}  // namespace qv
