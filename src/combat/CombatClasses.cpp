#include "combat/CombatClasses.h"

#include "combat/BarrierController.h"
#include "combat/BuildingFunction.h"
#include "combat/EnemyController.h"
#include "combat/FightFunction.h"
#include "combat/LifeBarController.h"
#include "combat/MonsterGenController.h"
#include "combat/WaveManager.h"
#include "host/core/Registry.h"

namespace qv {

void RegisterCombatClasses() {
    Registry::Add<LifeBarController>("LifeBarController");
    Registry::Add<BuildingFunction>("BuildingFunction");
    Registry::Add<BarrierController>("BarrierController");
    Registry::Add<FightFunction>("FightFunction");
    Registry::Add<AttackRangeDetector>("AttackRangeDetector");
    Registry::Add<EnemyController>("EnemyController");
    Registry::Add<MonsterGenController>("MonsterGenController");
    Registry::Add<WaveManager>("WaveManager");
}

}  // namespace qv
