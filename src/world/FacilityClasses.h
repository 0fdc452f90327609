#pragma once
// Registers the facility buildings: the worker houses, the worker-upgrade house, the blacksmith
// and the hero house.

namespace qv {

void RegisterWorldFacilityClasses();

}  // namespace qv
