/*
 * Enters the combat components in the registry by name, in one call. The enumerations are not
 * named here: BuildingState and FightState, for instance, are registered inside the Describe
 * functions of the classes that use them.
 */
#include "combat/CombatClasses.h"

#include "combat/ArrowController.h"
#include "combat/AttackAreaDetector.h"
#include "combat/BarrierController.h"
#include "combat/AttackRangeDetector.h"
#include "combat/BuildingFunction.h"
#include "combat/EffectLifetime.h"
#include "combat/EnemyController.h"
#include "combat/FightFunction.h"
#include "combat/FighterController.h"
#include "combat/LifeBarController.h"
#include "combat/MonsterGenController.h"
#include "combat/TowerController.h"
#include "combat/WaveManager.h"
#include "host/core/Registry.h"

namespace qv {

void RegisterCombatClasses() {
    // The string is the name the class is registered under, here the same as its C++ name. A new
    // combat component needs its own line in this list.
    Registry::Add<LifeBarController>("LifeBarController");
    Registry::Add<BuildingFunction>("BuildingFunction");
    Registry::Add<EffectLifetime>("EffectLifetime");
    Registry::Add<BarrierController>("BarrierController");
    Registry::Add<FightFunction>("FightFunction");
    Registry::Add<AttackRangeDetector>("AttackRangeDetector");
    Registry::Add<EnemyController>("EnemyController");
    Registry::Add<MonsterGenController>("MonsterGenController");
    Registry::Add<WaveManager>("WaveManager");
    Registry::Add<TowerController>("TowerController");
    Registry::Add<ArrowController>("ArrowController");
    Registry::Add<AttackAreaDetector>("AttackAreaDetector");
    Registry::Add<FighterController>("FighterController");
}

}  // namespace qv
