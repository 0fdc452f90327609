#pragma once
// The blacksmith's menu: the hero's attack, its area skill (once) and its speed, paid with
// crystal, each up to its cap.
#include "ui/CappedUpgradeMenu.h"

namespace qv {

class BlacksmithMenuController final : public CappedUpgradeMenu {
public:
    void UpdateMenu() override;
    void Start() override;

private:
    void Apply(std::size_t slot) override;
};

}  // namespace qv
