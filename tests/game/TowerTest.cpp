// Towers on small fixtures built in code: volleys with one arrow a slot, the slots' choice and
// its renewal, the number of arrows by upgrade, the fire rhythm, the town centre, the range and
// its ring, projectiles that burst or stick, projectiles whose target goes in flight, ruin and
// rebuild, the pulses, both target rules, and each tower's tally of the monsters it felled.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "combat/ArrowController.h"
#include "combat/AttackAreaDetector.h"
#include "combat/BuildingFunction.h"
#include "combat/TowerController.h"
#include "game/CombatFixture.h"
#include "host/physics/CharacterMover.h"
#include "host/physics/Collider.h"
#include "host/scene/SceneLoader.h"
#include "ui/EmphasizeAnimator.h"
#include "ui/UiManager.h"
#include "world/ParabolaFunction.h"

namespace qv::test {
namespace {

// Builds towers, monsters and projectiles in code, steps the simulation a frame at a time, and
// compares the tower's fields, the monsters' health and the objects left in the scene with worked
// values. MakeTower gives a foundation; a test then runs a frame so the tower's set-up takes
// place, overrides what it needs, calls BuildTower and waits with FramesToVolley or FramesUntil.
// Overrides come after that frame because set-up writes the base attack and cooldowns. The cases
// of one test share the engine, the save and the game manager, so leftovers from one case can
// reach the next.
class TowerTest : public ::testing::Test, public CombatFixture {
protected:
    // A tower as its templates build one: the plot's volume on the tower's object, the range
    // volume and its ring two levels down, the launch point above; a foundation until built.
    TowerController* MakeTower(Vec3 at = Vec3(0.0f), float reach = 10.0f, bool townCenter = false) {
        GameObject* go = make("Tower");
        // The object stays inactive while components are added and their fields filled, so that
        // nothing starts on a half-built tower. The activation at the end must remain the last
        // step.
        go->SetActive(false);
        go->transform().SetPosition(at);
        auto* plot = go->AddComponent<BoxCollider>();
        plot->isTrigger = true;
        plot->size = Vec3(2.0f);
        auto* building = go->AddComponent<BuildingFunction>();
        building->maxHp = 1000.0f;
        // Dead is the foundation state: the tower shoots nothing until BuildTower. A town centre
        // gets the same default here, yet raises itself on its first frames without that call.
        building->defaultState = BuildingState::Dead;
        auto* tower = go->AddComponent<TowerController>();
        tower->isTownCenter = townCenter;
        tower->realPart = make("Real", go);
        tower->basementPart = make("Basement", go);
        make("Model", go)->AddComponent<EmphasizeAnimator>();
        GameObject* area = make("Area", make("Ranges", go));
        auto* volume = area->AddComponent<CapsuleCollider>();
        volume->isTrigger = true;
        volume->radius = reach;
        // A reach of 10 gives a height of 22, 2 more than the diameter, so the capsule keeps a
        // straight middle part between its round ends.
        volume->height = 2.0f * reach + 2.0f;
        area->AddComponent<AttackAreaDetector>()->AttackRangeImage = make("Ring", area);
        tower->attackRange = area;
        tower->arrowGenPoint = make("ArrowGen", go);
        tower->arrowGenPoint->transform().SetLocalPosition(Vec3(0, 3, 0));
        // Shells and arrows share one launch point, 3 above the tower's own position. A ballista
        // gets no point here, so a test that uses one must supply it.
        tower->cannonGenPoint = tower->arrowGenPoint;
        tower->arrow = {"TestArrow"};
        tower->cannonShell = {"TestShell"};
        go->SetActive(true);
        return tower;
    }
    // The projectiles in flight (stuck ones hang under their targets).
    std::vector<ArrowController*> Flying() {
        std::vector<ArrowController*> out;
        // Only scene roots are looked at, which is what leaves out an arrow once it hangs under a
        // monster. Objects already marked for destruction are skipped because they can still be
        // among the roots until the removal is carried out.
        for (GameObject* root : engine.roots())
            if (auto* a = root->GetComponent<ArrowController>(); a && !root->isDestroying()) out.push_back(a);
        return out;
    }
    void RemoveFlying() {
        // Flying returns its own list, so destroying the projectiles does not disturb the loop.
        for (ArrowController* a : Flying()) Destroy(&a->gameObject());
    }
    // The condition is tested before the first frame, so one that already holds costs no time, and
    // once more after the last. The default limit of 240 frames is four seconds; false means the
    // time ran out.
    bool FramesUntil(const std::function<bool()>& done, int limit = 240) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    // Frames until the tower's next volley leaves (its arrows' cooldown starts); -1 if none did
    // within `limit`.
    int FramesToVolley(TowerController* tower, int limit = 240) {
        for (int i = 1; i <= limit; ++i) {
            // A volley is recognised by readiness held before a frame and gone after it. The count
            // starts at 1 for the very next frame, so callers test for a result above 0. Calling
            // it again straight after a volley measures the whole cooldown.
            const bool wasReady = tower->isArrowReady;
            frames(1);
            if (wasReady && !tower->isArrowReady) return i;
        }
        return -1;
    }
    static GameObject* TargetOf(ArrowController* a) { return a->gameObject().GetComponent<ParabolaFunction>()->target_trans.get(); }
    // The tower's lists and targets hold the object that carries the FightFunction, not the
    // monster's root. The root is its parent, which is why tests move or destroy
    // gameObject().parent().
    static GameObject* Body(FightFunction* f) { return &f->gameObject(); }
    // A list may hold the same monster more than once: lockedEnemy has one entry for each slot
    // aiming at it, so the count matters and not just the presence.
    static int Occurrences(const std::vector<Ref<GameObject>>& list, GameObject* go) {
        return static_cast<int>(std::count(list.begin(), list.end(), go));
    }
    static AttackAreaDetector* DetectorOf(TowerController* t) { return t->attackRange->GetComponent<AttackAreaDetector>(); }
    int Crystal() { return gm().resourceManager()->GetResource(static_cast<int>(ResType::Crystal)); }
};

constexpr int kFramesPerSecond = 60;

// ---- Set-up and menu values

TEST_F(TowerTest, TheSetUpGivesTheBaseValuesScaledByTheEndlessUpgrades) {
    struct Case {
        const char* what;
        bool townCenter;
        bool endless;
        int atkPercent;     // endless upgrade 7
        int healthPercent;  // endless upgrade 8
        int arrowAtk;
        int gunAtk;
        float arrowCD;
        float maxHp;
    };
    // Percentages apply to the base values: 150 percent of 5 is 7.5, cut to 7, while 150 percent
    // of the town centre's 40 is 60. A percentage of 0, as for an upgrade not bought, leaves the
    // base as it is instead of bringing it to nothing.
    const Case cases[] = {
        {"a plain tower", false, false, 0, 0, 5, 100, 1.0f, 1000},
        {"the town centre", true, false, 0, 0, 40, 100, 0.33f, 1000},
        {"the endless upgrades are endless only", false, false, 150, 200, 5, 100, 1.0f, 1000},
        {"endless 150 percent attack, truncated", false, true, 150, 0, 7, 150, 1.0f, 1000},
        {"endless 200 percent health", false, true, 0, 200, 5, 100, 1.0f, 2000},
        {"100 percent changes nothing", false, true, 100, 100, 5, 100, 1.0f, 1000},
        {"the endless town centre", true, true, 150, 0, 60, 150, 0.33f, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mode and the upgrades must be in place before the tower's first frame, since that is
        // when the base values are worked out from them.
        gm().isInEndless = c.endless;
        save->globalUpgradeENDLESS[7] = c.atkPercent;
        save->globalUpgradeENDLESS[8] = c.healthPercent;
        TowerController* tower = MakeTower(Vec3(0.0f), 10.0f, c.townCenter);
        frames(1);
        EXPECT_EQ(tower->arrowAtk, c.arrowAtk);
        EXPECT_EQ(tower->oriArrowAtk, c.arrowAtk);
        EXPECT_EQ(tower->gunAtk, c.gunAtk);
        EXPECT_EQ(tower->oriGunAtk, c.gunAtk);
        EXPECT_FLOAT_EQ(tower->arrowCD, c.arrowCD);
        EXPECT_FLOAT_EQ(tower->oriArrowCD, c.arrowCD);
        EXPECT_FLOAT_EQ(tower->gunCD, 5.0f);
        auto* building = tower->gameObject().GetComponent<BuildingFunction>();
        EXPECT_FLOAT_EQ(building->maxHp, c.maxHp);
        EXPECT_FLOAT_EQ(building->oriMaxHP, c.maxHp);  // menu percentages are of the raised base
        Destroy(&tower->gameObject());
        frames(1);
    }
}

TEST_F(TowerTest, TheMenuEffectsSetTheTowersValuesAndAResetGivesTheBaseOnesBack) {
    TowerController* tower = MakeTower();
    tower->ballistaGo = make("Ballista", &tower->gameObject());
    tower->cannonGo = make("Cannon", &tower->gameObject());
    auto* building = tower->gameObject().GetComponent<BuildingFunction>();
    auto* volume = tower->attackRange->GetComponent<CapsuleCollider>();
    frames(1);
    // Speeds are percentages that divide the cooldown: 200 turns 1.0 s into 0.5 s, and 250 turns
    // the heavy 5.0 s into 2.0 s. Range and health percentages multiply: 150 makes the reach 15,
    // and 120 makes the health 1200. The fourth and fifth values switch the ballista and the
    // cannon, together with their models.
    tower->TakeMenuEffects({0, 200, 12, 1, 0, 250, 300, 150, 120, 0});
    EXPECT_FLOAT_EQ(tower->arrowCD, 0.5f);
    EXPECT_EQ(tower->arrowAtk, 12);
    EXPECT_TRUE(tower->isBallistaDone);
    EXPECT_TRUE(tower->ballistaGo->activeSelf());
    EXPECT_FALSE(tower->isCannonDone);
    EXPECT_FALSE(tower->cannonGo->activeSelf());
    EXPECT_FLOAT_EQ(tower->gunCD, 2.0f);
    EXPECT_EQ(tower->gunAtk, 300);
    EXPECT_FLOAT_EQ(volume->radius, 15.0f);
    EXPECT_FLOAT_EQ(building->maxHp, 1200.0f);

    tower->TakeMenuEffects({0, 0, 12, 1, 1, 0, 300, 150, 120, 0});  // a speed of 0 is not taken
    EXPECT_FLOAT_EQ(tower->arrowCD, 0.5f);
    EXPECT_FLOAT_EQ(tower->gunCD, 2.0f);
    EXPECT_TRUE(tower->isCannonDone);
    EXPECT_TRUE(tower->cannonGo->activeSelf());

    // The reset is checked for the cooldown and both attacks only. The weapons and the range are
    // checked after the plain menu values that follow, where 100 percent of the configured reach
    // is 10 again.
    tower->ResetTower();
    EXPECT_FLOAT_EQ(tower->arrowCD, 1.0f);
    EXPECT_EQ(tower->arrowAtk, 5);
    EXPECT_EQ(tower->gunAtk, 100);
    tower->TakeMenuEffects({0, 100, 5, 0, 0, 100, 100, 100, 100, 0});  // the menu given up
    EXPECT_FALSE(tower->isBallistaDone);
    EXPECT_FALSE(tower->ballistaGo->activeSelf());
    EXPECT_FALSE(tower->cannonGo->activeSelf());
    EXPECT_FLOAT_EQ(volume->radius, 10.0f);
}

TEST_F(TowerTest, TheBallistaShootsBoltsFromItsOwnPointAtTheHeavyCooldown) {
    TowerController* tower = MakeTower();
    tower->ballistaBolt = {"TestArrow"};
    tower->ballistaGenPoint = make("BallistaGen", &tower->gameObject());
    tower->ballistaGenPoint->transform().SetLocalPosition(Vec3(0, 2, 1));
    FightFunction* chest = MakeMonster(Vec3(5, 0, 0));
    frames(1);
    // Without an arrow template the light slots launch nothing, so the single projectile found
    // below has to be the bolt. With the ballista done and the cannon not, the heavy weapon uses
    // the bolt template and its own launch point.
    tower->arrow = {};
    tower->isBallistaDone = true;
    tower->BuildTower();
    ASSERT_TRUE(FramesUntil([&] { return !Flying().empty(); }));
    ASSERT_EQ(Flying().size(), 1u);
    EXPECT_EQ(Flying().front()->atk, 100);
    ExpectNear(Flying().front()->transform().position(), Vec3(0, 2, 1));
    // The heavy cooldown starts with the shot, not with the hit, so hits on a standing target come
    // five seconds apart, just as the shots do.
    EXPECT_FALSE(tower->isGunReady);
    ASSERT_TRUE(FramesUntil([&] { return chest->nowHP < 1500.0f; }));
    EXPECT_EQ(chest->nowHP, 1400.0f);  // the bolt sticks
    // Counted from the first hit, 3.5 s is still inside the five-second wait, and 5.5 s is past
    // the second hit but well short of a third at 10 s. Health therefore goes from 1400 to 1300
    // and no lower.
    seconds(3.5);
    EXPECT_EQ(chest->nowHP, 1400.0f);  // five seconds between heavy shots
    seconds(2.0);  // and the next bolt's flight
    EXPECT_EQ(chest->nowHP, 1300.0f);
}

// ---- Volleys

TEST_F(TowerTest, ThreeSlotsWithASingleMonsterInRangeShootThreeArrowsAtIt) {
    // The upgrade is set before the tower's first frame, as the number of slots is already
    // expected to be 3 after it.
    save->globalUpgrade[12] = true;
    TowerController* tower = MakeTower();
    FightFunction* chest = MakeMonster(Vec3(5, 0, 0));
    frames(1);
    ASSERT_EQ(tower->arrowNum, 3);
    EXPECT_EQ(FramesToVolley(tower, 30), -1);  // a foundation shoots nothing
    tower->BuildTower();
    ASSERT_GT(FramesToVolley(tower), 0);
    const std::vector<ArrowController*> volley = Flying();
    ASSERT_EQ(volley.size(), 3u);  // the 2nd and 3rd slots found only the locked one and took it
    const Vec3 launch = tower->arrowGenPoint->transform().position();
    for (ArrowController* a : volley) {
        EXPECT_EQ(TargetOf(a), Body(chest));
        EXPECT_EQ(a->atk, 5);
        const Vec3 offset = a->transform().position() - launch;
        // The arrows may leave slightly apart, but by no more than 0.15 on each axis. This holds
        // only because they are looked at in the very frame they left, before they have flown any
        // distance.
        EXPECT_LE(std::max({std::abs(offset.x), std::abs(offset.y), std::abs(offset.z)}), 0.15f);
    }
    EXPECT_EQ(Occurrences(tower->lockedEnemy, Body(chest)), 3);
    EXPECT_FALSE(tower->isArrowReady);
}

TEST_F(TowerTest, ASlotChoosesAgainEveryHalfSecondThoughItsTargetStaysAvailable) {
    TowerController* tower = MakeTower();
    FightFunction* chest = MakeMonster(Vec3(5, 0, 0));
    frames(1);
    // A hundredth of a second is shorter than a frame of one sixtieth, so the cooldown hardly
    // delays the slot and the half-second renewal alone decides when it chooses again.
    tower->arrowCD = 0.01f;  // ready again after every frame or two
    tower->BuildTower();
    ASSERT_GT(FramesToVolley(tower), 0);
    std::vector<int> choices;  // the frames in which slot 1 chose
    for (int frame = 0; frame < 3 * kFramesPerSecond; ++frame) {
        frames(1);
        // The slot's timer goes back to zero when it chooses, so a zero after a frame marks that
        // frame as a choice. At 30 to 33 frames apart, the 180 frames watched hold at least five.
        if (tower->atkTime[1] == 0.0f) choices.push_back(frame);
        EXPECT_EQ(tower->arrowTarget[1].get(), Body(chest));
    }
    ASSERT_GE(choices.size(), 5u);
    for (std::size_t i = 1; i < choices.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(choices[i] - choices[i - 1], 30);
        EXPECT_LE(choices[i] - choices[i - 1], 33);  // the limit, then the next ready frame
    }
    // If a slot kept its old lock when choosing again, the chest would be listed once for each
    // choice by now.
    EXPECT_EQ(Occurrences(tower->lockedEnemy, Body(chest)), 1);  // each choice let go of the last
}

TEST_F(TowerTest, TheGlobalUpgradesGiveThreeOrFiveArrowsAVolleyAndEndlessTowersFive) {
    struct Case {
        const char* what;
        bool three;  // global upgrade 12
        bool five;   // global upgrade 15
        bool endless;
        std::size_t arrows;
    };
    // The upgrades do not add up: 12 gives three arrows, and 15 gives five with or without 12.
    // Endless mode gives five although both flags are off in the save.
    const Case cases[] = {
        {"no upgrade", false, false, false, 1},
        {"upgrade 12", true, false, false, 3},
        {"upgrades 12 and 15", true, true, false, 5},
        {"upgrade 15 alone", false, true, false, 5},
        {"the endless mode owns them all", false, false, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        save->globalUpgrade[12] = c.three;
        save->globalUpgrade[15] = c.five;
        gm().isInEndless = c.endless;
        TowerController* tower = MakeTower();
        FightFunction* chest = MakeMonster(Vec3(5, 0, 0));
        frames(1);
        tower->BuildTower();
        ASSERT_GT(FramesToVolley(tower), 0);
        EXPECT_EQ(Flying().size(), c.arrows);
        // Arrows still in flight would be counted in the next case's volley, so they go along with
        // the tower and the monster. The frame at the end lets the removals take effect.
        RemoveFlying();
        Destroy(&tower->gameObject());
        Destroy(chest->gameObject().parent());
        frames(1);
    }
}

TEST_F(TowerTest, VolleysFollowTheArrowCooldownAndCarryTheArrowAttack) {
    struct Case {
        const char* what;
        bool townCenter;
        int arrowSpeed;  // percent, from the tower's menu; 0: no menu values
        float seconds;
        int atk;
    };
    const Case cases[] = {
        {"a plain tower", false, 0, 1.0f, 5},
        {"arrow speed 200 halves the cooldown", false, 200, 0.5f, 5},
        {"the town centre", true, 0, 0.33f, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TowerController* tower = MakeTower(Vec3(0.0f), 10.0f, c.townCenter);
        FightFunction* chest = MakeMonster(Vec3(5, 0, 0));
        frames(1);
        // The heavy speed is passed as 0, which leaves that cooldown alone, and the remaining
        // values repeat the base ones. Only the arrow cooldown changes.
        if (c.arrowSpeed != 0) tower->TakeMenuEffects({0, c.arrowSpeed, 5, 0, 0, 0, 100, 100, 100, 0});
        if (!c.townCenter) tower->BuildTower();
        ASSERT_GT(FramesToVolley(tower), 0);
        // The product is cut to whole frames: 0.33 s is 19.8 frames, so 19 to 21 are accepted,
        // while 1.0 s gives 60 to 62 and 0.5 s gives 30 to 32. The first volley is waited for
        // beforehand so that each measured wait starts at a cooldown's start.
        const int soonest = static_cast<int>(c.seconds * kFramesPerSecond);
        for (int volley = 0; volley < 3; ++volley) {
            SCOPED_TRACE(volley);
            const int took = FramesToVolley(tower);
            EXPECT_GE(took, soonest);
            EXPECT_LE(took, soonest + 2);  // the wait ends within a frame, the volley is the next
        }
        for (ArrowController* a : Flying()) EXPECT_EQ(a->atk, c.atk);
        RemoveFlying();
        Destroy(&tower->gameObject());
        Destroy(chest->gameObject().parent());
        frames(1);
    }
}

// ---- The town centre

TEST_F(TowerTest, TheTownCentreStandsFromItsFirstFrameAndMonstersNeverChooseIt) {
    TowerController* centre = MakeTower(Vec3(0.0f), 10.0f, true);
    TowerController* tower = MakeTower(Vec3(30, 0, 0), 1.0f);
    // The slime starts 40 from the centre and 50 from the tower at (30, 0, 0), outside the reach
    // of both. Choosing by distance alone would therefore pick the centre.
    FightFunction* slime = MakeMonster(Vec3(0, 0, 40), CharType::Slime);
    frames(2);
    EXPECT_TRUE(centre->isActivated);
    EXPECT_TRUE(centre->realPart->activeSelf());
    EXPECT_FALSE(centre->basementPart->activeSelf());
    EXPECT_EQ(centre->gameObject().GetComponent<BuildingFunction>()->state, BuildingState::Normal);
    // The town centre stands but is kept out of the manager's list of buildings, and the slime
    // stays asleep while the centre and a foundation are all there is.
    EXPECT_EQ(Occurrences(gm().buildings, &centre->gameObject()), 0);
    EXPECT_EQ(slime->fightState, FightState::Sleep);  // the foundation is no target either

    tower->BuildTower();
    frames(kFramesPerSecond + 2);
    EXPECT_EQ(slime->atkTarget.get(), &tower->gameObject());  // though the centre is nearer
}

// ---- The range

TEST_F(TowerTest, TheRingShowsWhileTheHeroStandsOnTheTower) {
    TowerController* tower = MakeTower(Vec3(2, 0, 3));
    // The hero has neither a tag nor a mover here, so the ring has to follow the hero's position
    // and not a contact with the plot.
    GameObject* hero = make("MainPlayer");
    GameObject* ring = DetectorOf(tower)->AttackRangeImage.get();
    struct Case {
        Vec3 offset;
        bool shown;
    };
    // The ring shows while the squared distance is below 2: 1.41 squared is 1.99 and shows, 1.42
    // squared is 2.02 and does not. The offset (1, 0, 1) gives exactly 2 and is already outside.
    const Case cases[] = {
        {{1.41f, 0, 0}, true}, {{1.42f, 0, 0}, false}, {{1, 0, 1}, false}, {{0, 1.2f, 0.5f}, true}, {{0, 0, 0}, true},
        {{8, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset.x);
        hero->transform().SetPosition(Vec3(2, 0, 3) + c.offset);
        frames(1);
        EXPECT_EQ(ring->activeSelf(), c.shown);
    }
}

TEST_F(TowerTest, SetRangeScalesTheVolumeAndTheRingFromTheConfiguredReach) {
    TowerController* tower = MakeTower(Vec3(0.0f), 10.0f);
    // At 12 the chest lies outside the configured reach of 10 and inside the 15 that a range of
    // 150 percent gives, so it enters the list and leaves it again as the range changes.
    FightFunction* chest = MakeMonster(Vec3(12, 0, 0));
    AttackAreaDetector* detector = DetectorOf(tower);
    auto* volume = detector->gameObject().GetComponent<CapsuleCollider>();
    GameObject* ring = detector->AttackRangeImage.get();
    frames(2);
    EXPECT_TRUE(tower->enemyInRage.empty());

    tower->SetRange(150);
    frames(2);
    EXPECT_FLOAT_EQ(volume->radius, 15.0f);
    ExpectNear(ring->transform().localScale(), Vec3(1.5f));
    EXPECT_EQ(Occurrences(tower->enemyInRage, Body(chest)), 1);

    tower->SetRange(100);  // always of the configured reach
    frames(2);
    EXPECT_FLOAT_EQ(volume->radius, 10.0f);
    ExpectNear(ring->transform().localScale(), Vec3(1.0f));
    EXPECT_TRUE(tower->enemyInRage.empty());

    // Zero and negative percentages are refused before anything is written: the radius and the
    // remembered percentage both keep the values of the last accepted call.
    for (float bad : {0.0f, -50.0f}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(tower->SetRange(bad), std::invalid_argument);
        EXPECT_FLOAT_EQ(volume->radius, 10.0f);
        EXPECT_FLOAT_EQ(detector->preRange, 100.0f);
    }
}

// ---- Projectiles

TEST_F(TowerTest, ACannonShellLandingAmongThreeMonstersHitsAllThreeForTheHeavyAttack) {
    TowerController* tower = MakeTower();
    // The target is 6 from the tower and the nearest of four equally strong chests. The two beside
    // it stand 0.94 and 0.81 from it, within the burst; the one at (0, 0, 8) is 10 away from it.
    FightFunction* target = MakeMonster(Vec3(6, 0, 0));
    FightFunction* left = MakeMonster(Vec3(6.8f, 0, 0.5f));
    FightFunction* right = MakeMonster(Vec3(6.4f, 0, -0.7f));
    FightFunction* apart = MakeMonster(Vec3(0, 0, 8));  // in range, far from the burst
    frames(1);
    tower->arrow = {};  // only the heavy weapon
    tower->isBallistaDone = true;
    // With both heavy flags set the tower fires shells, whereas the ballista flag alone gives
    // bolts.
    tower->isCannonDone = true;
    tower->BuildTower();
    ASSERT_TRUE(FramesUntil([&] { return target->nowHP < 1500.0f; }));
    for (FightFunction* hit : {target, left, right}) EXPECT_EQ(hit->nowHP, 1400.0f);
    EXPECT_EQ(apart->nowHP, 1500.0f);
    EXPECT_EQ(tower->gunTarget.get(), Body(target));  // the nearest of equals
    // The damage is seen in the frame of the burst; one more frame lets the spent shell go before
    // the scene is checked for it.
    frames(1);
    EXPECT_TRUE(Flying().empty());
    GameObject* boom = engine.FindByPath("TestBoom");
    ASSERT_NE(boom, nullptr);
    EXPECT_LT(glm::distance(boom->transform().position(), Vec3(6, 0, 0)), 0.6f);
}

TEST_F(TowerTest, AnArrowWithAnEmptyVolumeSticksInItsTargetForThreeSeconds) {
    TowerController* tower = MakeTower();
    FightFunction* chest = MakeMonster(Vec3(5, 0, 0));
    frames(1);
    tower->arrowCD = 100.0f;  // one volley
    tower->BuildTower();
    ASSERT_TRUE(FramesUntil([&] { return chest->nowHP < 1500.0f; }));
    EXPECT_EQ(chest->nowHP, 1495.0f);
    ASSERT_EQ(Body(chest)->children().size(), 1u);
    GameObject* stuck = Body(chest)->children().front();
    ASSERT_NE(stuck->GetComponent<ArrowController>(), nullptr);
    const Vec3 where = stuck->transform().position();
    // The monster's root is moved and the arrow is read again without a frame between, so the
    // arrow can only have moved as a child of the monster.
    chest->gameObject().parent()->transform().Translate(Vec3(0, 0, 1));
    ExpectNear(stuck->transform().position(), where + Vec3(0, 0, 1));  // it moves with its target
    // The two waits add up to 3.1 s and lie on either side of the three-second limit: still stuck
    // at 2.9 s, gone after. The health check at the end shows that leaving does no second damage.
    seconds(2.9);
    EXPECT_EQ(Body(chest)->children().size(), 1u);
    seconds(0.2);
    EXPECT_TRUE(Body(chest)->children().empty());
    EXPECT_EQ(chest->nowHP, 1495.0f);
}

TEST_F(TowerTest, AProjectileWhoseTargetGoesInFlightResolvesAtTheTargetsLastPosition) {
    struct Case {
        const char* what;
        const char* projectile;
        int goneAfterFrames;  // 0: before the projectile's first frame
        bool neighbourHit;
    };
    const Case cases[] = {
        {"a shell bursts on what its volume holds", "TestShell", 30, true},
        {"a shell whose target went before it left", "TestShell", 0, true},
        {"an arrow is removed", "TestArrow", 30, false},
        {"an arrow whose target went before it left", "TestArrow", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FightFunction* target = MakeMonster(Vec3(8, 0, 0));
        FightFunction* neighbour = MakeMonster(Vec3(8.6f, 0, 0.6f));
        frames(1);
        // The projectile is launched by hand with no tower behind it, so its attack and target
        // must be given before its first frame.
        GameObject* shot = Instantiate(TemplateRef{c.projectile}, Vec3(0, 3, 0));
        auto* projectile = shot->GetComponent<ArrowController>();
        projectile->atk = 30;
        projectile->SetTarget(Body(target));
        // With 0 no frame runs, and the target is destroyed before the projectile has moved at
        // all. With 30 it goes half a second into the flight.
        frames(c.goneAfterFrames);
        ASSERT_FALSE(Flying().empty());
        Destroy(target->gameObject().parent());
        ASSERT_TRUE(FramesUntil([&] { return Flying().empty(); }, 3 * kFramesPerSecond));
        // The neighbour stands 0.85 from the target's last place. A shell takes its 30 from the
        // neighbour's 1500, leaving 1470; an arrow does not pass on to another monster.
        EXPECT_EQ(neighbour->nowHP, c.neighbourHit ? 1470.0f : 1500.0f);
        EXPECT_TRUE(Body(neighbour)->children().empty());  // nothing stuck in the bystander
        GameObject* boom = engine.FindByPath("TestBoom");
        EXPECT_EQ(boom != nullptr, c.neighbourHit);
        if (boom) {
            EXPECT_LT(glm::distance(boom->transform().position(), Vec3(8, 0, 0)), 0.6f);
            // The burst outlives the shell and is looked up by name. Left in place, it would be
            // found in the arrow cases, which expect none.
            Destroy(boom);
        }
        Destroy(neighbour->gameObject().parent());
        frames(1);
    }
}

// ---- The kill tally

// Two towers shoot one arrow each at a Slime (40): the first to arrive leaves it at 15, the
// second fells it and alone is credited. The level's statistics have each tower's kills and
// the health it took: 25, then the 15 left of the second arrow's 25.
TEST_F(TowerTest, OnlyTheTowerWhoseArrowFellsAMonsterIsCreditedWithIt) {
    TowerController* nearer = MakeTower(Vec3(0, 0, 0));
    // This tower is 8.6 from the slime against 5 for the other, still within its reach of 10. Both
    // shoot at the same time, so its arrow has the longer flight and lands second.
    TowerController* farther = MakeTower(Vec3(0, 0, -7));
    nearer->towerIndex = 1;
    farther->towerIndex = 3;
    FightFunction* slime = MakeMonster(Vec3(5, 0, 0), CharType::Slime);
    frames(1);
    for (TowerController* tower : {nearer, farther}) {
        // Set after the first frame, since set-up would put the base attack of 5 back.
        tower->arrowAtk = 25;
        tower->arrowCD = 100.0f;  // one volley each
        tower->BuildTower();
    }
    ASSERT_TRUE(FramesUntil([&] { return slime->nowHP < 40.0f; }));
    EXPECT_EQ(slime->nowHP, 15.0f);
    EXPECT_EQ(nearer->killCount, 0);
    ASSERT_TRUE(FramesUntil([&] { return slime->IsDead(); }));
    EXPECT_EQ(nearer->killCount, 0);
    EXPECT_EQ(farther->killCount, 1);
    EXPECT_EQ(gm().killsByTower, 1);
    const CycleStatistics& stats = gm().cycleStats;
    // The level's arrays are indexed by towerIndex, so these towers fill places 1 and 3. Damage
    // counts only health really lost, so the two entries add up to the slime's 40.
    EXPECT_EQ(stats.levelTowerKills, (std::array<int, 5>{0, 0, 0, 1, 0}));
    EXPECT_EQ(stats.levelTowerDamage, (std::array<double, 5>{0, 25, 0, 15, 0}));
    EXPECT_EQ(stats.levelKillsByKind[static_cast<int>(CharType::Slime)], 1);
}

// A shell lands on a Chest (1500) among two live Slimes and a dead one: each Slime it fells
// counts, the dead one does not count again, and neither does the survivor.
TEST_F(TowerTest, AShellsBurstCreditsItsTowerWithEachMonsterItFells) {
    TowerController* tower = MakeTower();
    FightFunction* chest = MakeMonster(Vec3(6, 0, 0));  // the nearest and strongest: the target
    FightFunction* left = MakeMonster(Vec3(6.8f, 0, 0.5f), CharType::Slime);
    FightFunction* right = MakeMonster(Vec3(6.4f, 0, -0.7f), CharType::Slime);
    FightFunction* dead = MakeMonster(Vec3(6.5f, 0, 0.6f), CharType::Slime);
    frames(1);
    // This kill comes from no tower and happens before any is built. The body lies 0.78 from the
    // chest, inside the burst, so it would be counted if the dead were not left out.
    dead->GetHit(5000);
    tower->arrow = {};
    tower->isBallistaDone = true;
    tower->isCannonDone = true;
    tower->BuildTower();
    ASSERT_TRUE(FramesUntil([&] { return chest->nowHP < 1500.0f; }));
    EXPECT_EQ(chest->nowHP, 1400.0f);
    EXPECT_TRUE(left->IsDead());
    EXPECT_TRUE(right->IsDead());
    EXPECT_EQ(tower->killCount, 2);
    EXPECT_EQ(gm().killsByTower, 2);  // the one dead before counts for nobody
    // The town centre's index; the Chest's 100, each Slime's 40 of the shell's 100, the dead none.
    EXPECT_EQ(gm().cycleStats.levelTowerKills[0], 2);
    EXPECT_EQ(gm().cycleStats.levelTowerDamage[0], 180.0);
}

// ---- Ruin and rebuild

TEST_F(TowerTest, ARuinedTowerIsSilentAndRebuildsOnlyBetweenWavesForTwoHundredCrystal) {
    TowerController* tower = MakeTower();
    auto* building = tower->gameObject().GetComponent<BuildingFunction>();
    FightFunction* chest = MakeMonster(Vec3(5, 0, 0));
    GameObject* hero = make("MainPlayer");
    // Unlike the test of the ring, a purchase needs the hero to touch the plot's volume, so this
    // hero has the player's tag and a mover.
    hero->tag = "Player";
    hero->transform().SetPosition(Vec3(20, 0, 0));
    hero->AddComponent<CharacterMover>();
    frames(1);
    tower->BuildTower();
    ASSERT_GT(FramesToVolley(tower), 0);

    building->GetHit(5000);
    EXPECT_EQ(building->state, BuildingState::Dead);
    EXPECT_FALSE(tower->isActivated);
    EXPECT_FALSE(tower->realPart->activeSelf());
    EXPECT_TRUE(tower->basementPart->activeSelf());
    EXPECT_EQ(FramesToVolley(tower, 2 * kFramesPerSecond), -1);
    // The ruin stops the shooting but not the cooldown: two seconds later the one-second wait has
    // run out and the tower is ready, though no volley leaves.
    EXPECT_TRUE(tower->isArrowReady);
    EXPECT_EQ(Occurrences(tower->enemyInRage, Body(chest)), 1);  // the range keeps tracking

    // Each visit starts well away from the plot and gives that two frames, so that stepping back
    // counts as a new entry. A hero simply left on the plot would not enter it again.
    auto walkOn = [&] {
        hero->transform().SetPosition(Vec3(20, 0, 0));
        frames(2);
        hero->transform().SetPosition(Vec3(0, 0, 0));
        frames(2);
    };
    // There is more than enough crystal here, so only the running wave can be what refuses the
    // purchase. The next visit reverses this: no wave, but 199 crystal, one short of the price.
    gm().resourceManager()->SetResource(static_cast<int>(ResType::Crystal), 500);
    gm().isEnemyWaveIn = true;
    walkOn();
    EXPECT_FALSE(tower->isActivated);
    EXPECT_EQ(Crystal(), 500);

    gm().isEnemyWaveIn = false;
    gm().resourceManager()->SetResource(static_cast<int>(ResType::Crystal), 199);
    walkOn();
    EXPECT_FALSE(tower->isActivated);
    EXPECT_EQ(Crystal(), 199);

    // The price of 200 leaves 50. The building returns with full health and not with what it had
    // when it fell.
    gm().resourceManager()->SetResource(static_cast<int>(ResType::Crystal), 250);
    walkOn();
    EXPECT_TRUE(tower->isActivated);
    EXPECT_EQ(Crystal(), 50);
    EXPECT_EQ(building->state, BuildingState::Normal);
    EXPECT_EQ(building->nowHP, building->maxHp);
    EXPECT_TRUE(tower->realPart->activeSelf());
    EXPECT_FALSE(tower->basementPart->activeSelf());

    walkOn();  // onto a standing tower: its menu, never a second purchase
    EXPECT_EQ(Crystal(), 50);
}

TEST_F(TowerTest, ATowerPulsesToOnePointThreeWhenBuiltAndOnePointOneWhenHit) {
    TowerController* tower = MakeTower();
    auto* building = tower->gameObject().GetComponent<BuildingFunction>();
    Transform& model = tower->gameObject().FindChild("Model")->transform();
    frames(1);
    auto tallest = [&] {
        float most = 0.0f;
        // The scale is read before each of the 30 frames, so the peak is only sampled, hence the
        // tolerance of 0.03. Half a second also lets one pulse die down, or the 1.3 of the build
        // would hide the smaller one of the hit.
        for (int i = 0; i < 30; ++i, frames(1)) most = std::max(most, model.localScale().y);
        return most;
    };
    tower->BuildTower();
    EXPECT_NEAR(tallest(), 1.3f, 0.03f);
    building->GetHit(10);
    EXPECT_NEAR(tallest(), 1.1f, 0.03f);
}

// ---- Target rules

class TowerTargetTest : public TowerTest {
protected:
    TowerTargetTest() {
        // The order matters: the first frame does the set-up, the empty templates then keep the
        // tower from shooting at the monsters under test, and it must be built because an unbuilt
        // tower chooses no target.
        tower = MakeTower(Vec3(0.0f), 0.5f);  // its own volume catches nothing: lists by hand
        frames(1);
        tower->arrow = {};
        tower->cannonShell = {};
        tower->BuildTower();
    }
    // The list is replaced in the order given, on which the heavy rule's result depends. No frame
    // may run between this and SelectEnemy, as the range volume could change the list.
    void InRange(std::vector<FightFunction*> monsters) {
        tower->enemyInRage.clear();
        for (FightFunction* m : monsters) tower->enemyInRage.push_back(Body(m));
    }

    TowerController* tower = nullptr;
};

TEST_F(TowerTargetTest, TheHeavyWeaponTakesTheStrongerOnlyWhenItIsAlsoNearerThanTheChoiceSoFar) {
    FightFunction* slime = MakeMonster(Vec3(3, 0, 0), CharType::Slime);   // 40, near
    FightFunction* chest = MakeMonster(Vec3(0, 0, 6), CharType::Chest);   // 1500, farther
    FightFunction* grunt = MakeMonster(Vec3(400, 0, 0), CharType::Grunt);  // 50000, beyond the bound
    FightFunction* nearChest = MakeMonster(Vec3(0, 0, -4), CharType::Chest);
    frames(1);
    struct Case {
        const char* what;
        std::vector<FightFunction*> inRange;
        FightFunction* want;
    };
    // The list is walked once, and a later monster replaces the choice only if it is at least as
    // strong and also nearer. From the slime at 3, the chest at 6 is stronger but farther; from
    // the chest, the slime is nearer but weaker. The second chest, at 4, passes both tests. The
    // grunt's 400 squared is 160000, over the bound, so it never becomes the choice to beat.
    const Case cases[] = {
        {"the weak near one first: the stronger one beyond it is passed over", {slime, chest}, slime},
        {"the strong one first: the weaker nearer one is passed over", {chest, slime}, chest},
        {"as strong and nearer is taken", {chest, nearChest}, nearChest},
        {"a squared distance of 100000 or more is never taken", {grunt}, nullptr},
        {"however strong", {grunt, slime}, slime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InRange(c.inRange);
        EXPECT_EQ(tower->SelectEnemy(false), c.want ? Body(c.want) : nullptr);
    }
}

TEST_F(TowerTargetTest, TheArrowRuleNeverReachesBeyondAHundredAndDropsTheDead) {
    // 99.9 squared is 9980, just under the bound of 10000, while exactly 100 reaches it and is
    // refused. The range list does not widen this bound, whatever it holds.
    FightFunction* near = MakeMonster(Vec3(0, 0, 99.9f));
    FightFunction* far = MakeMonster(Vec3(0, 0, 100.0f));
    FightFunction* dead = MakeMonster(Vec3(2, 0, 0));
    frames(1);
    dead->GetHit(5000);
    struct Case {
        const char* what;
        std::vector<FightFunction*> inRange;
        FightFunction* want;
    };
    const Case cases[] = {
        {"just within the bound", {near}, near},
        {"a squared distance of 10000 is never taken", {far}, nullptr},
        {"a dead monster is no target", {dead}, nullptr},
        {"nothing in range", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InRange(c.inRange);
        EXPECT_EQ(tower->SelectEnemy(true), c.want ? Body(c.want) : nullptr);
    }

    InRange({dead, near});
    tower->lockedEnemy = {Body(dead), Body(near)};
    EXPECT_EQ(tower->SelectEnemy(true), Body(near));  // locked, but the only one left after ten tries
    // Choosing also tidies up: the dead monster leaves both lists. The living one keeps its single
    // lock, so the call does not pile up a second entry for the same monster.
    EXPECT_EQ(tower->enemyInRage, std::vector<Ref<GameObject>>{Body(near)});
    EXPECT_EQ(tower->lockedEnemy, std::vector<Ref<GameObject>>{Body(near)});

    tower->Destroyed();
    EXPECT_EQ(tower->SelectEnemy(true), nullptr);  // a ruin chooses nothing
    EXPECT_EQ(tower->SelectEnemy(false), nullptr);
}

// Each try keeps the nearest of three random looks; a locked choice sends it to the next try.
// A free monster nearer than a locked one is found at once; one farther only when a try sees
// nothing but it (1 in 8), so within ten tries about 1 - (7/8)^10 = 74% of the time.
TEST_F(TowerTargetTest, TheArrowRulePrefersMonstersNoOtherSlotHolds) {
    FightFunction* a = MakeMonster(Vec3(3, 0, 0));
    FightFunction* b = MakeMonster(Vec3(6, 0, 0));
    frames(1);
    struct Case {
        const char* what;
        FightFunction* locked;
        FightFunction* free;
        int leastFree;  // of 400 choices
        int mostFree;
    };
    // With the free one nearer, all ten tries would have to see only the locked one, about one
    // chance in a billion, so 400 of 400 is expected. With it farther, 74 percent of 400 is about
    // 295; the limits lie 40 to each side, more than four standard deviations.
    const Case cases[] = {
        {"the free one nearer", b, a, 400, 400},
        {"the free one farther", a, b, 255, 335},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InRange({a, b});
        int free = 0;
        for (int i = 0; i < 400; ++i) {
            // The lock is set afresh for each choice, so that the 400 choices are independent of
            // one another.
            tower->lockedEnemy = {Body(c.locked)};
            free += tower->SelectEnemy(true) == Body(c.free) ? 1 : 0;
        }
        EXPECT_GE(free, c.leastFree);
        EXPECT_LE(free, c.mostFree);
    }
}

// Rebuilt in the standard mode, a tower asks whether to keep its upgrades; giving them up
// resets it. The first build and an endless rebuild ask nothing.
TEST_F(TowerTest, ARebuiltStandardTowerAsksWhetherToKeepItsUpgrades) {
    auto* ui = GameObject::Find("GameManager")->AddComponent<UiManager>();
    ui->rebuildTowerMenuGo = make("RebuildTowerMenu");
    ui->rebuildTowerMenuGo->SetActive(false);
    // The standard mode runs first. Giving up closes the menu again, so the endless pass starts
    // with it hidden and can show that a rebuild there leaves it so.
    for (const bool endless : {false, true}) {
        SCOPED_TRACE(endless);
        gm().isInEndless = endless;
        TowerController* tower = MakeTower();
        tower->towerIndex = 3;
        frames(1);
        tower->BuildTower();
        EXPECT_FALSE(ui->rebuildTowerMenuGo->activeSelf());
        tower->Destroyed();
        const int fresh = tower->arrowAtk;
        // The mark of 99 stands out from the base attack, so the last check can tell a real reset
        // from a value that never changed.
        tower->arrowAtk = fresh + 99;  // an upgrade bought before the ruin
        tower->BuildTower();
        EXPECT_EQ(ui->rebuildTowerMenuGo->activeSelf(), !endless);
        if (endless) continue;
        EXPECT_EQ(ui->rebuildTowerId, 3);
        // The menu remembers only the tower's index, and giving up has to find the tower through
        // it. The attack going back to its base value shows that the right tower was reached.
        ui->GiveUpRebuild();
        EXPECT_FALSE(ui->rebuildTowerMenuGo->activeSelf());
        EXPECT_EQ(tower->arrowAtk, fresh);
    }
}

}  // namespace
}  // namespace qv::test
