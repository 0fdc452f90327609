#pragma once

namespace qv {

// Registers the fight and building-health classes and their enumerations.
void RegisterCombatClasses();

}  // namespace qv
