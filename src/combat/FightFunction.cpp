/*
 * Drives a fighting character: its statistics, its choice of target, its blows and its death.
 * Update runs one step function by genre; the hero and fighters pick from enemyInRange, which the
 * trigger handlers fill, while monsters search the manager's buildings and move through the states
 * in fightState. A step only starts an animation; HitTarget deals the damage, for fighters and
 * monsters when the attack clip calls it. Damage to a character goes through GetHitBy, then Die
 * and PayReward. Start must run first, since it fills fightData, nowHP and the component
 * references.
 */
#include "combat/FightFunction.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "audio/SfxController.h"
#include "combat/ArrowController.h"
#include "combat/BarrierController.h"
#include "combat/BuildingFunction.h"
#include "combat/EnemyController.h"
#include "combat/LifeBarController.h"
#include "core/ResourceManager.h"
#include "core/SaveManager.h"
#include "core/Wrapping.h"
#include "host/animation/Animator.h"
#include "host/core/Time.h"
#include "host/navigation/NavAgent.h"
#include "host/physics/Collider.h"
#include "host/scene/SceneLoader.h"

namespace qv {

namespace {

constexpr int kHeroUpgradedAtkID = 11;  // the global upgrade that gives the hero attack 100
constexpr int kHeroUpgradedAtk = 100;
constexpr int kCannonShellUpgradeID = 4;  // the endless upgrade that arms gunners with shells
constexpr int kSkillCrowd = 3;            // monsters in reach that make the hero use the skill
constexpr float kFlinchAbove = 20.0f;     // raw attack a hit needs to make a character flinch
constexpr float kTurnRate = 5.0f;         // share of the turn done a second (times frame time)
constexpr float kMinRemaining = 0.1f;     // a remaining distance this short means no path yet
constexpr int kStandardGruntAtk = 10;
constexpr int kLastDoubleWaveStandard = 4;
constexpr int kFirstHalfCycle = 4;
constexpr int kLastDoubleWaveEndless = 6;

struct Statistics {
    int maxHP;
    int atk;
    float atkCD;
    std::optional<int> gloryBenefit;  // none: the character's own value stays
};

// By CharType, 0 to 10. Every kind defends nothing.
constexpr std::array<Statistics, 11> kStatistics{{
    {500, 15, 0.01f, std::nullopt},  // Player
    {40, 20, 1.5f, 20},              // Slime
    {100, 30, 1.5f, 30},             // Turtle
    {60, 20, 0.7f, 20},              // Boxer
    {1500, 20, 0.7f, 200},           // Chest
    {50000, 200, 2.0f, 5000},        // Grunt
    {1500, 50, 0.7f, 300},           // GiantBoxer
    {100, 30, 0.7f, 40},             // Wizard
    {1600, 80, 2.0f, 600},           // GiantWizard
    {1, 25, 0.1f, std::nullopt},     // Gunner
    {1, 25, 0.1f, std::nullopt},     // McGunner
}};

[[noreturn]] void NotImplemented(const std::string& what) { throw std::logic_error(what + ": not implemented"); }

const Statistics& StatisticsOf(CharType type) {
    const int index = static_cast<int>(type);
    // The table is indexed by the raw enumeration value, so its rows must stay in the order of
    // CharType. The check covers a number outside the table, which would otherwise read past its
    // end.
    if (index < 0 || index >= static_cast<int>(kStatistics.size()))
        NotImplemented("FightFunction: character type " + std::to_string(index));
    return kStatistics[static_cast<std::size_t>(index)];
}

void CheckGenre(CharGenre genre) {
    if (genre != CharGenre::Player && genre != CharGenre::Fighter && genre != CharGenre::Enemy)
        NotImplemented("FightFunction: character genre " + std::to_string(static_cast<int>(genre)));
}

// value x (1 + 10 L / 100), truncated, worked out exactly in integers: a float 1.3 would turn a
// Slime's 40 into 51.99... and so 51.
int ScaledByLayer(int value, int layer) {
    // Multiplies before dividing, in 64 bits, so only the final result is truncated: 25 at layer 1
    // is 25 x 110 / 100 = 27. The clamp below makes a result too large for an int stop at the
    // limit.
    const std::int64_t scaled = static_cast<std::int64_t>(value) * (100 + 10 * static_cast<std::int64_t>(layer)) / 100;
    return static_cast<int>(std::clamp<std::int64_t>(scaled, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

float SquaredFlatDistance(const Vec3& a, const Vec3& b) {
    // All three axes count here, height included. Leaving out the square root is enough, because
    // the results are only compared with each other and with a squared limit.
    const Vec3 d = a - b;
    return glm::dot(d, d);
}

// The rotation that looks from `from` toward `to` in the horizontal plane; none when `to` is
// straight above or below.
std::optional<Quat> FlatLook(const Vec3& from, const Vec3& to) {
    const Vec3 d(to.x - from.x, 0.0f, to.z - from.z);
    // Normalizing a vector of no length would divide by zero, so callers get no rotation and keep
    // the one they have.
    if (glm::dot(d, d) < 1e-12f) return std::nullopt;
    return LookRotation(glm::normalize(d));
}

}  // namespace

// Statistics as a map ------------------------------------------------------------------------

FightData Codec<FightData>::decode(const Value& v, const DecodeContext& ctx) {
    if (v.kind != Value::Kind::Map) ThrowExpected("a map {maxHP, atk, atkCD, defRate}", v);
    FightData d;
    // The four keys use the bits 1, 2, 4 and 8, so a complete map adds up to 15; without defRate
    // it would be 7. A repeated key sets the same bit again and its later value wins.
    int given = 0;  // one bit a key
    for (auto& [key, value] : v.map) {
        if (!key.isWord()) ThrowExpected("a key name", key);
        try {
            if (key.text == "maxHP") {
                d.maxHP = Codec<int>::decode(value, ctx);
                given |= 1;
            } else if (key.text == "atk") {
                d.atk = Codec<int>::decode(value, ctx);
                given |= 2;
            } else if (key.text == "atkCD") {
                d.atkCD = Codec<float>::decode(value, ctx);
                given |= 4;
            } else if (key.text == "defRate") {
                d.defRate = Codec<float>::decode(value, ctx);
                given |= 8;
            } else {
                throw ValueError("unknown fight data key \"" + key.text + "\" (maxHP, atk, atkCD, defRate)");
            }
        } catch (const ValueError& e) {
            // Puts the key in front of the message, so a bad number inside the map can be traced
            // to its entry. The unknown-key error above passes through here as well.
            throw ValueError(key.text + ": " + e.what());
        }
    }
    if (given != 15) throw ValueError("fight data needs all of maxHP, atk, atkCD and defRate");
    return d;
}

Value Codec<FightData>::encode(const FightData& d) {
    // The keys are written in a fixed order; decode accepts them in any order.
    std::vector<std::pair<Value, Value>> m;
    m.emplace_back(Value::Name("atk"), Codec<int>::encode(d.atk));
    m.emplace_back(Value::Name("atkCD"), Codec<float>::encode(d.atkCD));
    m.emplace_back(Value::Name("defRate"), Codec<float>::encode(d.defRate));
    m.emplace_back(Value::Name("maxHP"), Codec<int>::encode(d.maxHP));
    return Value::Map(std::move(m));
}

// First frame ---------------------------------------------------------------------------------

void FightFunction::Start() {
    // Has to come first: the layer scaling and the Grunt's lower attack change what it writes, and
    // nowHP is then taken from the final maxHP.
    WriteStatistics();
    GameManager* gm = GameManager::Instance();
    if (charGenre != CharGenre::Player) agent = gameObject().GetComponent<NavAgent>();
    if (charGenre == CharGenre::Enemy) {
        if (gm && gm->isInEndless) {
            // The layer is read once, when the monster starts, so later layers do not strengthen
            // one already on the field. At layer 5 a Turtle's 100 health and 30 attack become 150
            // and 45.
            const int layer = gm->advanceLayer();
            fightData.maxHP = ScaledByLayer(fightData.maxHP, layer);
            fightData.atk = ScaledByLayer(fightData.atk, layer);
        }
        ShowGloryMarker(false);
    }
    // The table's 200 is the endless Grunt's; the standard one hits lightly.
    if (charType == CharType::Grunt && !(gm && gm->isInEndless)) fightData.atk = kStandardGruntAtk;
    barCon = gameObject().GetComponent<LifeBarController>();
    nowHP = static_cast<float>(fightData.maxHP);
    if (LifeBarController* bar = barCon.get()) bar->SetBar(1.0f);
    isAtkReady = true;
    anim = gameObject().GetComponent<Animator>();
    fightState = FightState::Idle;
    mainPlayer = gm ? gm->mainPlayer() : nullptr;
    atkTarget = nullptr;
}

// A kind or genre outside the enumerations is a template's mistake: it is reported, and the
// character keeps whatever statistics it had.
void FightFunction::WriteStatistics() {
    // The lookup and the genre check both throw before anything is written, which is what leaves
    // the old statistics whole.
    const Statistics& s = StatisticsOf(charType);
    CheckGenre(charGenre);
    fightData = FightData{s.maxHP, s.atk, s.atkCD, 0.0f};
    if (s.gloryBenefit) gloryBenefit = *s.gloryBenefit;
    if (charType == CharType::Gunner || charType == CharType::McGunner)
        if (GameManager* gm = GameManager::Instance()) gm->RegisterGunner(&gameObject());
}

// Each frame ----------------------------------------------------------------------------------

void FightFunction::Update() {
    switch (charGenre) {
    case CharGenre::Player: StepPlayer(); return;
    case CharGenre::Fighter: StepFighter(); return;
    case CharGenre::Enemy: StepEnemy(); return;
    }
    // Reached only with a genre outside the three cases, for which CheckGenre throws.
    CheckGenre(charGenre);
}

void FightFunction::StepPlayer() {
    // Dead monsters are dropped first, so they do not count toward the crowd that triggers the
    // skill.
    UpdateEnemyList();
    GameManager* gm = GameManager::Instance();
    // The skill takes priority over the normal attack: while enough monsters are in reach, the
    // code below, including the choice of a target, is not run.
    if (static_cast<int>(enemyInRange.size()) >= kSkillCrowd && gm && gm->isPlayerSkillLearned) {
        SetAnimBool("isAttacking", false);
        SetAnimBool("isSkilling", true);
        return;
    }
    SetAnimBool("isSkilling", false);
    if (GameObject* target = atkTarget.get(); target && CheckAlive(target) && InRange(target)) {
        if (gm) gm->PlayerLookAt(target->transform().position());
        if (isAtkReady) {
            // Cleared before the cooldown starts and set again by AtkCD, so one cooldown runs per
            // attack.
            isAtkReady = false;
            StartRoutine(AtkCD(fightData.atkCD));
            SetAnimBool("isAttacking", true);
        }
        return;
    }
    fightState = FightState::Idle;
    SetAnimBool("isAttacking", false);
    if (!enemyInRange.empty()) atkTarget = enemyInRange.front();  // the attack starts next frame
}

// Fighters strike to the rhythm of their attack clip, which calls HitTarget; no cooldown.
void FightFunction::StepFighter() {
    if (NavAgent* walker = agent.get()) {
        // The fighter keeps following the hero while it attacks, since this runs before the target
        // is looked at.
        if (GameObject* hero = mainPlayer.get()) GoTo(hero->transform().position());
        SetAnimFloat("Speed", glm::length(walker->velocity()));
    }
    GameObject* target = atkTarget.get();
    // The list is cleaned up only when the target is lost. The new target is the one that has been
    // in reach longest, and the fighter turns to it on the next frame.
    if (!target || !CheckAlive(target) || !InRange(target)) {
        atkTarget = nullptr;
        SetAnimBool("isAttacking", false);
        UpdateEnemyList();
        if (!enemyInRange.empty()) atkTarget = enemyInRange.front();
        return;
    }
    LookAt(target);
    SetAnimBool("isAttacking", true);
}

void FightFunction::StepEnemy() {
    // One state is handled per frame, so a change of state takes effect on the next. The usual
    // path is Idle, GoToEnemy, Attack, and back to Idle when the target dies or is out of reach.
    switch (fightState) {
    case FightState::Idle: StepEnemyIdle(); break;
    case FightState::GoToEnemy: StepGoToEnemy(); break;
    case FightState::Attack: StepAttack(); break;
    case FightState::Sleep:   // the Sleep routine sets it Idle again
    case FightState::Follow:  // never entered
    case FightState::Dead: break;
    }
}

// The nearest living building by straight line; of two as near, the first registered.
void FightFunction::StepEnemyIdle() {
    GameManager* gm = GameManager::Instance();
    const Vec3 here = transform().position();
    GameObject* nearest = nullptr;
    float best = kFarSquared;
    if (gm) {
        for (const Ref<GameObject>& each : gm->buildings) {
            GameObject* go = each.get();
            const auto* building = go ? go->GetComponent<BuildingFunction>() : nullptr;
            // Ruins stay in the manager's list, so they have to be skipped here, or monsters would
            // walk to a building they cannot hurt.
            if (!building || building->state == BuildingState::Dead) continue;
            const float d = SquaredFlatDistance(here, go->transform().position());
            if (d < best) {
                best = d;
                nearest = go;
            }
        }
    }
    if (!nearest) {
        atkTarget = nullptr;
        // With nothing to attack the monster rests for a second, which spares a search of the
        // buildings on each frame.
        fightState = FightState::Sleep;
        StartRoutine(Sleep(1.0f));
        return;
    }
    atkTarget = nearest;
    fightState = FightState::GoToEnemy;
    GoTo(nearest->transform().position());
}

void FightFunction::StepGoToEnemy() {
    GameObject* target = atkTarget.get();
    // Only a vanished object is caught here. A building that falls while the monster is on its way
    // is noticed in StepAttack, which sends the monster back to Idle.
    if (!target) {
        fightState = FightState::Idle;
        return;
    }
    const Vec3 goal = target->transform().position();
    GoTo(goal);
    // Before its path is ready an agent reads (next to) nothing left to walk.
    const float remaining = RemainingDistance();
    // Both limits are strict. A monster without an agent reads 0 as its remaining distance, so it
    // does not pass this test.
    if (remaining > kMinRemaining && remaining < Reach()) {
        FaceAtOnce(goal);
        fightState = FightState::Attack;
    }
}

void FightFunction::StepAttack() {
    GameObject* target = atkTarget.get();
    // Asked before the distance is read, so that the distance belongs to the present target.
    if (target) GoTo(target->transform().position());
    if (!target || !CheckAlive(target) || RemainingDistance() > Reach()) {
        fightState = FightState::Idle;
        return;
    }
    // The target was checked above even during the cooldown, so a monster waiting to strike still
    // leaves a fallen building at once.
    if (!isAtkReady) return;
    FaceAtOnce(target->transform().position());
    isAtkReady = false;
    // The cooldown starts with the swing, not with the hit: a Slime swings at most once in 1.5
    // seconds.
    StartRoutine(AtkCD(fightData.atkCD));
    if (Animator* a = anim.get()) a->SetTrigger("Attack");  // the clip then calls HitTarget
}

// Hits ------------------------------------------------------------------------------------------

void FightFunction::HitTarget() {
    // Read again at the moment of the hit, since the target may have vanished after the swing
    // began.
    GameObject* target = atkTarget.get();
    if (!target) return;
    // Written into fightData rather than a local, so PlayerSkillHit also uses the raised attack
    // after this. It replaces whatever attack the hero had.
    if (charType == CharType::Player && SaveManager::Owned(kHeroUpgradedAtkID)) fightData.atk = kHeroUpgradedAtk;
    const float atk = static_cast<float>(fightData.atk);
    if (auto* building = target->GetComponent<BuildingFunction>()) {
        // Thorns: a barrier costs whoever strikes it a share of its own maximum health.
        if (const auto* barrier = target->GetComponent<BarrierController>())
            GetHitBy(static_cast<float>(barrier->thornRate) * static_cast<float>(fightData.maxHP) / 100.0f,
                   KillerKind::Thorns);
        // The blow lands even if the thorns have just killed the striker. For the thorns, a rate
        // of 5 costs a Turtle with 100 maximum health 5 points before defence.
        building->GetHit(atk);
    }
    auto* fight = target->GetComponent<FightFunction>();
    if (!fight) return;
    // Only the Gunner kind has the doubled blow and the shells; a McGunner strikes with its plain
    // attack. With an attack of 25, a Gunner deals 50, either at once or through the shell.
    if (charType != CharType::Gunner) {
        fight->GetHitBy(atk, OwnKind());
    } else if (!ShootsShells()) {
        fight->GetHitBy(2.0f * atk, KillerKind::Gunner);
    } else if (!cannonShell.empty()) {
        GameObject* shell = Instantiate(cannonShell, transform().position());
        if (auto* projectile = shell->GetComponent<ArrowController>()) {
            projectile->atk = WrappingMul(fightData.atk, 2);
            // The shell carries its own attack and shooter kind, so its hit can be credited
            // without asking the gunner, which may be gone by then.
            projectile->shooterKind = KillerKind::Gunner;
            projectile->SetTarget(target);
        }
        if (SfxController* sfx = SfxController::Of(&gameObject())) sfx->LightCannonShootSFX();
    }
}

// Who this character's own blows count for.
KillerKind FightFunction::OwnKind() const {
    switch (charType) {
    case CharType::Player: return KillerKind::Hero;
    case CharType::Gunner:
    case CharType::McGunner: return KillerKind::Gunner;
    default: return KillerKind::Monster;
    }
}

// Endless gunners with the shell upgrade fire shells that hit on landing instead of striking.
bool FightFunction::ShootsShells() const {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->isInEndless) return false;
    const SaveManager* save = gm->saveManager();
    return save && save->globalUpgradeENDLESS[kCannonShellUpgradeID] != 0;
}

void FightFunction::PlayerSkillHit() {
    // Hits each listed monster with the full attack; the damage is not shared out among them.
    const float atk = static_cast<float>(fightData.atk);
    // A copy: a hit may end a monster and with it, one day, its place in the list.
    const std::vector<Ref<GameObject>> inRange = enemyInRange;
    for (const Ref<GameObject>& each : inRange)
        if (GameObject* go = each.get())
            if (auto* fight = go->GetComponent<FightFunction>()) fight->GetHitBy(atk, KillerKind::Hero);
}

void FightFunction::GetHitBy(float atk, KillerKind by) {
    // A body can still be hit before it is removed. Without this check a second hit would count
    // the kill and pay the reward again.
    if (fightState == FightState::Dead) return;
    GameManager* gm = GameManager::Instance();
    const float damage = gm ? gm->CalDamage(atk, fightData.defRate) : atk;
    // Stopping at exactly 0 lets the test for death below use equality.
    nowHP = std::max(nowHP - damage, 0.0f);
    if (LifeBarController* bar = barCon.get())
        bar->SetBar(fightData.maxHP > 0 ? nowHP / static_cast<float>(fightData.maxHP) : 0.0f);
    if (nowHP == 0.0f) {
        Die(by);
        return;
    }
    // Compares the attack before defence, and strictly: a hit of 20 causes no flinch, a Gunner's
    // 50 does. Elite kinds take the damage but do not flinch.
    if (atk > kFlinchAbove && !GameManager::IsEliteEnemy(static_cast<int>(charType)))
        if (Animator* a = anim.get()) a->SetTrigger("GetHit");
}

void FightFunction::Die(KillerKind killer) {
    // Set before anything else, so that calls made from here on find the character dead and
    // StepEnemy stops acting.
    fightState = FightState::Dead;
    if (charGenre == CharGenre::Enemy)
        if (GameManager* gm = GameManager::Instance()) gm->CountKill(killer, charType);
    if (Animator* a = anim.get()) a->SetTrigger("Dead");
    // Sending the agent to where it already stands ends its walk, so the body does not slide on
    // toward the old target.
    if (NavAgent* walker = agent.get()) walker->SetDestination(transform().position());
    // A benefit of 0 marks a character whose death pays nothing.
    if (gloryBenefit != 0) PayReward();
}

// The glory multiplier goes by the wave counter at the moment of death: doubled early in a game,
// halved later (standard mode) or plain (endless).
void FightFunction::PayReward() {
    GameManager* gm = GameManager::Instance();
    ResourceManager* ledger = gm ? gm->resourceManager() : nullptr;
    if (!ledger) return;
    const int wave = gm->advanceLayer();  // the wave counter, read at the moment of death
    int glory = 0;
    if (gm->isInEndless) {
        // A Slime worth 20 pays 40 glory up to wave 6 and 20 from wave 7 on.
        glory = wave <= kLastDoubleWaveEndless ? WrappingMul(gloryBenefit, 2) : gloryBenefit;
    } else {
        // Both conditions must hold. A Slime worth 20 pays 40 glory at wave 3 of cycle 2, but 10
        // at wave 5 or in cycle 4. The halving is an integer division, so an odd benefit loses its
        // half point.
        const bool early = gm->gameCycleNum < kFirstHalfCycle && wave <= kLastDoubleWaveStandard;
        glory = early ? WrappingMul(gloryBenefit, 2) : gloryBenefit / 2;
    }
    ledger->AddResource(static_cast<int>(ResType::Glory), glory);
    gm->CountKillPay(glory, gm->isInEndless ? 0 : gloryBenefit);
    // In endless mode a kill pays glory only; the crystals and the marker belong to the standard
    // mode. The crystals are the plain benefit, with no doubling or halving.
    if (gm->isInEndless) return;
    ledger->AddResource(static_cast<int>(ResType::Crystal), gloryBenefit);
    ShowGloryMarker(true);
}

// The marker over a monster that shows a kill has paid.
void FightFunction::ShowGloryMarker(bool shown) {
    if (auto* enemy = gameObject().GetComponent<EnemyController>())
        if (GameObject* marker = enemy->gloryBenefitGo.get()) marker->SetActive(shown);
}

// Targets -----------------------------------------------------------------------------------

bool FightFunction::IsTargetAlive(GameObject* target) const {
    if (!target) return false;
    // The building component is asked first, so an object carrying both is judged by its building
    // state.
    if (const auto* building = target->GetComponent<BuildingFunction>()) return building->state != BuildingState::Dead;
    if (const auto* fight = target->GetComponent<FightFunction>()) return !fight->IsDead();
    NotImplemented("FightFunction.IsTargetAlive: '" + target->path() + "' carries neither a building nor a fight component");
}

// An object whose liveness cannot be told leaves the list and the target before the error goes
// up, so it is reported once and never chosen again (unless it comes into reach anew).
bool FightFunction::CheckAlive(GameObject* target) {
    try {
        return IsTargetAlive(target);
    } catch (const std::logic_error&) {
        Forget(target);
        // Thrown on after the cleanup, so the step that asked is abandoned for this frame and the
        // next one starts without the object.
        throw;
    }
}

void FightFunction::Forget(GameObject* target) {
    // Removes every entry for the object, whereas EnemyExit removes one.
    std::erase_if(enemyInRange, [target](const Ref<GameObject>& r) { return r.get() == target; });
    if (atkTarget.get() == target) atkTarget = nullptr;
}

void FightFunction::UpdateEnemyList() {
    // Entries to drop are collected first and erased after the loop, because erasing from the
    // vector while walking it would invalidate the iteration.
    std::vector<GameObject*> gone;
    std::vector<GameObject*> unknowable;
    bool anyMissing = false;
    for (const Ref<GameObject>& each : enemyInRange) {
        GameObject* go = each.get();
        if (!go) {
            anyMissing = true;
            continue;
        }
        try {
            if (!IsTargetAlive(go)) gone.push_back(go);
        } catch (const std::logic_error&) {
            unknowable.push_back(go);
        }
    }
    if (anyMissing) std::erase_if(enemyInRange, [](const Ref<GameObject>& r) { return !r.alive(); });
    for (GameObject* go : gone) std::erase_if(enemyInRange, [go](const Ref<GameObject>& r) { return r.get() == go; });
    // Unlike the dead, these are also cleared from atkTarget.
    for (GameObject* go : unknowable) Forget(go);
    // Called only for the exception it throws. It comes last so that the list is already cleaned
    // when the error leaves this function.
    if (!unknowable.empty()) (void)IsTargetAlive(unknowable.front());  // reports the first of them
}

bool FightFunction::InRange(GameObject* target) const {
    return std::any_of(enemyInRange.begin(), enemyInRange.end(), [target](const Ref<GameObject>& r) { return r.get() == target; });
}

// Reach -----------------------------------------------------------------------------------------

void FightFunction::EnemyEnter(GameObject& other) {
    // Monsters keep no list, as they choose among the buildings instead. The test for an
    // EnemyController keeps other characters and scenery out of the list.
    if (charGenre == CharGenre::Enemy || !other.GetComponent<EnemyController>()) return;
    enemyInRange.push_back(&other);
}

void FightFunction::EnemyExit(GameObject& other) {
    if (charGenre == CharGenre::Enemy) return;
    // Each entry adds one reference and each exit takes one away, so a monster that entered twice
    // stays in reach until it has left twice. An object that was not listed is ignored.
    const auto found = std::find_if(enemyInRange.begin(), enemyInRange.end(), [&other](const Ref<GameObject>& r) { return r.get() == &other; });
    if (found != enemyInRange.end()) enemyInRange.erase(found);
}

// A monster's own volumes (a pick-up reach, say) are not its body.
void FightFunction::OnTriggerEnter(Collider& other) {
    // A second way into EnemyEnter, beside the AttackRangeDetector on a child object; this one
    // serves a volume whose events reach this component directly.
    if (!other.isTrigger) EnemyEnter(other.gameObject());
}

void FightFunction::OnTriggerExit(Collider& other) {
    if (!other.isTrigger) EnemyExit(other.gameObject());
}

// Turning and walking -------------------------------------------------------------------------

void FightFunction::LookAt(GameObject* target) {
    if (!target) return;
    const std::optional<Quat> look = FlatLook(transform().position(), target->transform().position());
    if (!look) return;
    // Each frame covers a share of the turn still left: at 0.02 seconds it is a tenth. A frame of
    // 0.2 seconds or more completes the turn, and the clamp keeps it from overshooting.
    const float t = std::clamp(Time::deltaTime() * kTurnRate, 0.0f, 1.0f);
    transform().SetRotation(glm::slerp(transform().rotation(), *look, t));
}

void FightFunction::FaceAtOnce(const Vec3& position) {
    // Turns in one step, unlike LookAt, so a monster already faces its target when the attack is
    // triggered.
    if (const std::optional<Quat> look = FlatLook(transform().position(), position)) transform().SetRotation(*look);
}

// Asking again for the place it is already heading to would have the agent look for its path
// anew every frame.
void FightFunction::GoTo(const Vec3& destination) {
    NavAgent* walker = agent.get();
    // The test for a path matters as well: an agent that has lost its path is sent again even if
    // the destination is unchanged. The comparison is exact, so a target that moves at all causes
    // a new request.
    if (!walker || (walker->hasPath() && destination == requested_)) return;
    requested_ = destination;
    walker->SetDestination(destination);
}

float FightFunction::RemainingDistance() const {
    const NavAgent* walker = agent.get();
    return walker ? walker->remainingDistance() : 0.0f;
}

float FightFunction::Reach() const {
    const NavAgent* walker = agent.get();
    // The reach grows with the agent's own stopping distance, so changing that distance also
    // changes how far away a monster may strike.
    return kReachFactor * (walker ? walker->stoppingDistance : 0.0f);
}

void FightFunction::SetAnimBool(const char* name, bool value) {
    if (Animator* a = anim.get()) a->SetBool(name, value);
}

void FightFunction::SetAnimFloat(const char* name, float value) {
    if (Animator* a = anim.get()) a->SetFloat(name, value);
}

// Routines --------------------------------------------------------------------------------------

Routine FightFunction::AtkCD(float duration) {
    co_await WaitSeconds{duration};
    // Nothing else is checked here: the flag returns even if the target has changed or died during
    // the wait.
    isAtkReady = true;
}

Routine FightFunction::Sleep(float duration) {
    co_await WaitSeconds{duration};
    // A monster killed while it rests must stay Dead, so only an unchanged Sleep state is turned
    // back to Idle.
    if (fightState == FightState::Sleep) fightState = FightState::Idle;
}

// Registration ------------------------------------------------------------------------------

void FightFunction::Describe(ClassInfo<FightFunction>& c) {
    // These names are the text form of the states, so renaming one also changes what outside data
    // has to use.
    RegisterEnum<FightState>({{"Idle", FightState::Idle},
                              {"Sleep", FightState::Sleep},
                              {"Follow", FightState::Follow},
                              {"GoToEnemy", FightState::GoToEnemy},
                              {"Attack", FightState::Attack},
                              {"Dead", FightState::Dead}});
    using F = FightFunction;
    // AtkCD and Sleep return a Routine, so they are wrapped in functions that pass it to
    // StartRoutine; the other operations are bound directly.
    c.field("charType", &F::charType)
        .field("charGenre", &F::charGenre)
        .field("cannonShell", &F::cannonShell)
        .field("deadVFX", &F::deadVFX)
        .field("floatVFX", &F::floatVFX)
        .field("barCon", &F::barCon)
        .field("fightState", &F::fightState)
        .field("fightData", &F::fightData)
        .field("anim", &F::anim)
        .field("nowHP", &F::nowHP)
        .field("isAtkReady", &F::isAtkReady)
        .field("atkTarget", &F::atkTarget)
        .field("agent", &F::agent)
        .field("mainPlayer", &F::mainPlayer)
        .field("gloryBenefit", &F::gloryBenefit)
        .field("enemyInRange", &F::enemyInRange)
        .field("isPlayerSkilling", &F::isPlayerSkilling)
        .op("GetHit", &F::GetHit)
        .op("HitTarget", &F::HitTarget)
        .op("PlayerSkillHit", &F::PlayerSkillHit)
        .op("IsDead", &F::IsDead)
        .op("GetMaxHP", &F::GetMaxHP)
        .op("ChangeAtk", &F::ChangeAtk)
        .op("IsTargetAlive", &F::IsTargetAlive)
        .op("UpdateEnemyList", &F::UpdateEnemyList)
        .op("LookAt", &F::LookAt)
        .op<void>("AtkCD", std::function<void(F&, float)>([](F& f, float t) { f.StartRoutine(f.AtkCD(t)); }))
        .op<void>("Sleep", std::function<void(F&, float)>([](F& f, float t) { f.StartRoutine(f.Sleep(t)); }));
}

}  // namespace qv
