#pragma once
// The one fight component of every character that fights: the hero, the hired gunners and the
// monsters. It holds the character's statistics and health, drives its life bar, picks and
// follows targets by the character's genre, runs the attack rhythm through the character's
// animator (whose attack clips call HitTarget at their hit moment), and handles death and the
// reward for a kill. All damage goes through the game manager's CalDamage.
#include <vector>

#include "core/GameManager.h"
#include "host/core/Codec.h"
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"
#include "host/core/Routine.h"

namespace qv {

class Animator;
class LifeBarController;
class NavAgent;

using CharType = GameManager::CharType;
using CharGenre = GameManager::CharGenre;
using KillerKind = GameManager::KillerKind;

enum class FightState { Idle = 0, Sleep = 1, Follow = 2, GoToEnemy = 3, Attack = 4, Dead = 5 };

struct FightData {
    int maxHP = 0;
    int atk = 0;
    float atkCD = 0.0f;
    float defRate = 0.0f;  // the share of an incoming attack absorbed, 0 to 1
};

// A character's statistics read and written as one map {maxHP, atk, atkCD, defRate}.
template <>
struct Codec<FightData> {
    static std::string typeName() { return "fight data"; }
    static FightData decode(const Value& v, const DecodeContext& ctx);
    static Value encode(const FightData& d);
};

class FightFunction final : public Component {
public:
    // Squared distances at or beyond this never choose a building.
    static constexpr float kFarSquared = 10000000.0f;
    static constexpr float kReachFactor = 1.3f;  // times the agent's stopping distance

    CharType charType = CharType::Player;
    CharGenre charGenre = CharGenre::Player;
    TemplateRef cannonShell;
    TemplateRef deadVFX;
    TemplateRef floatVFX;
    Ref<LifeBarController> barCon;
    FightState fightState = FightState::Idle;
    FightData fightData;
    Ref<Animator> anim;
    float nowHP = 0.0f;
    bool isAtkReady = true;
    Ref<GameObject> atkTarget;
    Ref<NavAgent> agent;
    Ref<GameObject> mainPlayer;
    int gloryBenefit = 0;
    std::vector<Ref<GameObject>> enemyInRange;
    bool isPlayerSkilling = false;

    void GetHit(float atk) { GetHitBy(atk, KillerKind::Monster); }
    // A blow of `atk` struck by `by` (credited with the kill when it is the last).
    void GetHitBy(float atk, KillerKind by);
    void HitTarget();        // an attack clip's hit moment
    void PlayerSkillHit();   // the hero's skill clip's hit moment
    bool IsDead() const { return fightState == FightState::Dead; }
    int GetMaxHP() const { return fightData.maxHP; }
    void ChangeAtk(int newAtk) { fightData.atk = newAtk; }
    // Throws std::logic_error for an object that carries neither a building nor a fight
    // component; a missing object is not alive.
    bool IsTargetAlive(GameObject* target) const;
    void UpdateEnemyList();
    void LookAt(GameObject* target);
    Routine AtkCD(float duration);
    Routine Sleep(float duration);

    // The attack reach: a monster came into it or left it (an AttackRangeDetector forwards its
    // trigger volume's events here; a volume on this object reaches OnTriggerEnter directly).
    void EnemyEnter(GameObject& other);
    void EnemyExit(GameObject& other);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Describe(ClassInfo<FightFunction>& c);

private:
    void WriteStatistics();
    void StepPlayer();
    void StepFighter();
    void StepEnemy();
    void StepEnemyIdle();
    void StepGoToEnemy();
    void StepAttack();
    void Die(KillerKind killer);
    KillerKind OwnKind() const;
    void PayReward();
    void ShowGloryMarker(bool shown);
    bool ShootsShells() const;
    bool CheckAlive(GameObject* target);
    void Forget(GameObject* target);
    void FaceAtOnce(const Vec3& position);
    void GoTo(const Vec3& destination);
    float RemainingDistance() const;
    float Reach() const;
    bool InRange(GameObject* target) const;
    void SetAnimBool(const char* name, bool value);
    void SetAnimFloat(const char* name, float value);

    Vec3 requested_{0.0f};  // the destination last asked of the agent
};

}  // namespace qv
