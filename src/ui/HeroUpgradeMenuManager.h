#pragma once
// The hero house's menu: hiring a gunner or a heavy gunner, who come out at `genPoint`, and the
// attack of every hired gunner, paid with crystal, each up to its cap. The global upgrades
// raise how many may be hired.
#include "host/core/Codec.h"
#include "ui/CappedUpgradeMenu.h"

namespace qv {

class HeroUpgradeMenuManager final : public CappedUpgradeMenu {
public:
    Ref<GameObject> genPoint;  // where hired gunners come out
    TemplateRef gunnerTemplate;
    TemplateRef mcGunnerTemplate;

    void UpdateMenu() override;
    void Start() override;

    static void Describe(ClassInfo<HeroUpgradeMenuManager>& c);

private:
    void SetCaps();
    void Apply(std::size_t slot) override;
    void Hire(const TemplateRef& fighter);
};

}  // namespace qv
