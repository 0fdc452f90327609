#pragma once
// A tower on its plot: a foundation until the hero buys it, then a standing tower that shoots a
// volley of arrows (one a slot) at the monsters in its range and, once upgraded, a heavy weapon
// (a ballista, later a cannon). It takes its values from its upgrade menu every second. Monsters
// can ruin it; the foundation then shows again and it can be rebuilt. The town centre stands
// from the start, shoots faster and harder and is never a monsters' target.
#include <array>
#include <optional>
#include <vector>

#include "host/core/Codec.h"
#include "host/core/Component.h"
#include "host/core/Registry.h"
#include "host/core/Routine.h"

namespace qv {

class AttackAreaDetector;
class BuildingFunction;
class TowerUpgradeMenuManager;

class TowerController final : public Component {
public:
    static constexpr int kSlots = 10;  // arrow slots 1 to arrowNum are used, slot 0 never
    // A tower menu's upgrade levels by upgrade id from 1.
    using MenuEffects = std::array<int, 10>;

    int arrowAtk = 0;
    int gunAtk = 0;
    float arrowCD = 0.0f;  // seconds between arrow volleys
    float gunCD = 0.0f;    // seconds between heavy shots
    int oriArrowAtk = 0;
    int oriGunAtk = 0;
    float oriArrowCD = 0.0f;
    float oriGunCD = 0.0f;
    bool isBallistaDone = false;  // a heavy weapon is installed
    bool isCannonDone = false;    // and it is the cannon
    bool isTownCenter = false;
    Ref<GameObject> realPart;
    Ref<GameObject> basementPart;
    Ref<GameObject> attackRange;  // carries the range volume and its AttackAreaDetector
    TemplateRef arrow;
    TemplateRef ballistaBolt;
    TemplateRef cannonShell;
    Ref<GameObject> arrowGenPoint;
    Ref<GameObject> ballistaGenPoint;
    Ref<GameObject> cannonGenPoint;
    Ref<GameObject> ballistaGo;
    Ref<GameObject> cannonGo;
    int towerIndex = 0;  // the tower upgrade menu of this tower; 0: none
    bool isArrowReady = true;
    bool isGunReady = true;
    std::array<Ref<GameObject>, kSlots> arrowTarget{};
    Ref<GameObject> gunTarget;
    std::vector<Ref<GameObject>> enemyInRage;  // the monsters inside the range volume
    std::vector<Ref<GameObject>> lockedEnemy;  // monsters held by an arrow slot
    std::array<float, kSlots> atkTime{};       // seconds each slot has held its target
    float atkTimeLimit = 0.5f;
    bool isActivated = false;      // standing
    bool isOnceActivated = false;  // built at least once
    bool isFirstFrame = true;
    int arrowNum = 1;
    int killCount = 0;  // monsters felled by this tower's projectiles

    void BuildTower();
    void Destroyed();
    void SetRange(float newRange);
    void CheckGlobalUpgrade();
    void ResetTower();
    // None when nothing in range can be chosen or the tower does not stand.
    GameObject* SelectEnemy(bool isArrow);
    bool TargetAvailable(GameObject* target) const;
    void UpdateEnemyList();
    void GunLootAt(GameObject* gun, GameObject* target);
    Routine AtkCD(float t, bool isArrow);
    Routine AutoUpdateAttributes();

    // The menu's effects 1 to 8 in index order: arrow speed (percent), arrow attack, ballista,
    // cannon, heavy speed (percent), heavy attack, range (percent), health (percent).
    void TakeMenuEffects(const MenuEffects& effect);
    // One of them, as a purchase in the menu applies it at once.
    void TakeMenuEffect(int index, int value);

    // The range volume's monsters (its detector forwards them here).
    void EnemyEnter(GameObject& enemy);
    void EnemyExit(GameObject& enemy);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;  // the plot: purchase and menu

    static void Describe(ClassInfo<TowerController>& c);

private:
    void SetUp();
    void ApplyEndlessFactors();
    int SlotCount() const;
    void FirstFrame();
    void ShootArrows();
    void ShootHeavyWeapon();
    TowerUpgradeMenuManager* Menu() const;
    std::optional<MenuEffects> TowerMenuEffects() const;
    GameObject* SelectForArrow();
    GameObject* SelectForGun();
    BuildingFunction* Building() const;
    void Launch(const TemplateRef& templ, const Vec3& at, int atk, GameObject* target);

    RoutineHandle autoUpdate_{};
};

}  // namespace qv
