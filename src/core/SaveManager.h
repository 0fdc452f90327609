#pragma once
// The save's live copies of the global upgrades: which standard upgrades are owned and the
// endless upgrades' levels and prices. Everything that an upgrade affects asks here.
#include <array>

#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class SaveManager final : public Component {
public:
    std::array<bool, 30> globalUpgrade{};
    std::array<int, 30> globalUpgradeENDLESS{};
    std::array<int, 16> upgradePriceENDLESS{};

    // Every standard upgrade counts as owned in the endless mode.
    bool GetGlobalUpgrade(int upgradeID) const;
    // The same asked of the game's save manager; false while there is none.
    static bool Owned(int upgradeID);
    // The level of endless upgrade `index` in the game's save manager; 0 while there is none.
    static int EndlessLevel(int index);

    static void Describe(ClassInfo<SaveManager>& c);
};

}  // namespace qv
