#pragma once

namespace qv {

// Registers the fight, building-health, generator, wave, tower, projectile and fighter classes
// and their enumerations.
void RegisterCombatClasses();

}  // namespace qv
