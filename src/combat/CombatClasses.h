#pragma once

namespace qv {

// Registers the fight, building-health, generator and wave classes and their enumerations.
void RegisterCombatClasses();

}  // namespace qv
