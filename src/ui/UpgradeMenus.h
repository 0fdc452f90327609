#pragma once
// Registers the upgrade menus with the registry.

namespace qv {

void RegisterUpgradeMenuClasses();

}  // namespace qv
