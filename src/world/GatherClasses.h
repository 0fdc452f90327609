#pragma once
// Registers the classes of carrying and delivering: pockets, the warehouse and its detectors,
// loose pieces, robots, and the projectiles' flight.

namespace qv {

void RegisterWorldGatherClasses();

}  // namespace qv
