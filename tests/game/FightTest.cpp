// The fight component on small fixtures built in code: the statistics by kind and mode, the
// reward for a kill, flinching, death, the hero's attack and skill, the monsters' march on the
// buildings, thorns, the gunners' hits, the reach volume, targets whose liveness cannot be told,
// the not-implemented kinds; the enemy controller's registry and the removal of a dead body.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "combat/BarrierController.h"
#include "combat/BuildingFunction.h"
#include "combat/EnemyController.h"
#include "combat/AttackRangeDetector.h"
#include "combat/FightFunction.h"
#include "core/SaveManager.h"
#include "game/GameFixture.h"
#include "host/animation/Animator.h"
#include "host/core/Application.h"
#include "host/navigation/NavAgent.h"
#include "host/navigation/NavGround.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "ui/AppearAnimator.h"
#include "world/PlayerController.h"

namespace qv::test {
namespace {

using ::testing::HasSubstr;

// Puts one fight component at a time into a small world built in code and checks its health,
// state, animator flags, the stored resources and the kill tallies. A test sets the mode and
// upgrades first, builds its characters, then runs a frame so that the component's start writes
// the statistics; values a test wants to differ are set after that frame. From there it either
// lets frames pass or calls GetHit, HitTarget and PlayerSkillHit directly, as clip events would.
// The game manager and the save object outlive the cases of a loop, so cases compare differences
// or set every switch again.
class FightTest : public ::testing::Test, public GameFixture {
protected:
    // The content directory is switched before any character is made, so that the controller named
    // in Arm is looked up in the test data.
    FightTest() {
        // The test data's animator "Combatant" carries the fight parameters and nothing else, so
        // triggers stay set until a test looks at them.
        Application::SetContentDirectory(std::filesystem::path(QUORVALE_TEST_DATA_DIR) / "content");
        EnterLevelWithLedger();
        // The save component sits on the game manager's own object. Tests switch upgrades through
        // its arrays without loading a saved game.
        save = gm().gameObject().AddComponent<SaveManager>();
        frames(1);  // the ledger's first frame
    }
    // The directory is a static setting that outlasts the fixture, so it is cleared here;
    // otherwise later tests in the same process would go on reading the test data.
    ~FightTest() override { Application::SetContentDirectory({}); }

    // A character on `go`: an animator and its fight component, set up before its first frame.
    FightFunction* Arm(GameObject* go, CharType type, CharGenre genre) {
        go->AddComponent<Animator>()->controller = {"Combatant"};
        auto* fight = go->AddComponent<FightFunction>();
        // Kind and genre must be in place before the first frame, because the start picks the
        // statistics by them. It also overwrites fightData and, for monsters, gloryBenefit, so a
        // test that wants other values writes them after a frame.
        fight->charType = type;
        fight->charGenre = genre;
        return fight;
    }
    // A monster as its templates build one: the parts sit one level below the top object, whose
    // removal is the appear animator's; a solid body that moves (kinematic), a glory marker.
    FightFunction* MakeMonster(CharType type, Vec3 at = Vec3(0.0f), bool walks = false) {
        // The returned component sits on the body, not on the top object. To remove a whole
        // monster a test therefore destroys the body's parent; destroying the body alone would
        // leave the top object behind.
        GameObject* top = make("Monster");
        top->transform().SetPosition(at);
        GameObject* body = make("Body", top);
        body->AddComponent<Rigidbody>()->isKinematic = true;
        body->AddComponent<BoxCollider>();
        // Without an agent the monster still changes state but stays where it was put, which keeps
        // distances fixed in the tests that are not about walking.
        if (walks) body->AddComponent<NavAgent>()->stoppingDistance = 1.0f;
        body->AddComponent<AppearAnimator>();
        body->AddComponent<EnemyController>()->gloryBenefitGo = make("Glory", body);
        return Arm(body, type, CharGenre::Enemy);
    }
    // The hero, reaching 2 round itself through a volume on a child object.
    FightFunction* MakeHero(Vec3 at = Vec3(0.0f)) {
        // Console commands and the expected error texts find the hero by this name.
        GameObject* hero = make("MainPlayer");
        hero->transform().SetPosition(at);
        FightFunction* fight = Arm(hero, CharType::Player, CharGenre::Player);
        GameObject* reach = make("Reach", hero);
        auto* volume = reach->AddComponent<SphereCollider>();
        volume->isTrigger = true;
        volume->radius = 2.0f;
        // This link is what sends the monsters entering the child's volume to the hero's
        // enemyInRange. A character built with Arm alone has no volume, so its list stays empty
        // unless a test fills it.
        reach->AddComponent<AttackRangeDetector>()->fight = fight;
        return fight;
    }
    // Standing and registered from the moment it is made.
    BuildingFunction* MakeBuilding(Vec3 at, float maxHp = 1000.0f) {
        GameObject* go = make("Building");
        // The object is inactive while its position and maximum health are set, so whatever runs
        // on activation finds both already in place.
        go->SetActive(false);
        go->transform().SetPosition(at);
        auto* building = go->AddComponent<BuildingFunction>();
        building->maxHp = maxHp;
        go->SetActive(true);
        return building;
    }
    // Frames one by one until `done` holds; false if it did not within `limit` frames.
    bool FramesUntil(const std::function<bool()>& done, int limit = 30) {
        // The condition is checked before each frame and once more after the last, so one that
        // already holds costs no frame, and one that comes true in the last frame still counts.
        // With the default limit that is at most 30 frames and 31 checks.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    int Stored(ResType kind) { return gm().resourceManager()->GetResource(static_cast<int>(kind)); }
    // Reading a trigger does not consume it, and no transition in this animator does either. A
    // trigger once set therefore stays set until a test resets it, which is needed before checking
    // that it is not set again.
    static bool Triggered(FightFunction* f, const char* trigger) { return f->anim->GetBool(trigger); }
    static bool Flag(FightFunction* f, const char* name) { return f->anim->GetBool(name); }
    // The advanceLayerIns field serves twice: an endless monster's statistics scale with it at the
    // start, and the reward reads it as the wave counter at the moment of death. A test that needs
    // both values must change it between the two.
    void SetMode(bool endless, int layer, int cycle = 1) {
        gm().isInEndless = endless;
        gm().advanceLayerIns = layer;
        gm().gameCycleNum = cycle;
    }
    // Counts over the whole log since it was last cleared, so a loop over cases has to clear the
    // log to get a count for each case.
    int ErrorsAbout(const std::string& fragment) const {
        return static_cast<int>(std::count_if(log.lines().begin(), log.lines().end(), [&](const LogLine& l) {
            return l.level == LogLevel::Error && l.text.find(fragment) != std::string::npos;
        }));
    }

    SaveManager* save = nullptr;
};

// ---- Statistics

TEST_F(FightTest, TheFirstFrameWritesTheStatisticsOfTheKindScaledByTheLayerForEndlessMonsters) {
    struct Case {
        const char* what;
        CharType type;
        CharGenre genre;
        bool endless;
        int layer;
        FightData want;
        int glory;  // a preset 7 stays where the table leaves it
    };
    // The endless factor grows by a tenth a layer: layer 3 gives 1.3, so a slime's 40 health and
    // 20 attack become 52 and 26; layer 7 gives 1.7, so a grunt's 50000 and 200 become 85000 and
    // 340. Cooldown and glory are not scaled, and neither are the hero and the gunners. The grunt
    // alone has a different base attack by mode, 10 against 200.
    const Case cases[] = {
        {"the hero", CharType::Player, CharGenre::Player, false, 0, {500, 15, 0.01f, 0}, 7},
        {"the hero is never scaled", CharType::Player, CharGenre::Player, true, 5, {500, 15, 0.01f, 0}, 7},
        {"a standard slime ignores the layer", CharType::Slime, CharGenre::Enemy, false, 3, {40, 20, 1.5f, 0}, 20},
        {"an endless slime at layer 3 has 1.3 times", CharType::Slime, CharGenre::Enemy, true, 3, {52, 26, 1.5f, 0}, 20},
        {"1.3 x 1500 is 1950, exactly", CharType::Chest, CharGenre::Enemy, true, 3, {1950, 26, 0.7f, 0}, 200},
        {"a standard grunt hits for 10", CharType::Grunt, CharGenre::Enemy, false, 0, {50000, 10, 2.0f, 0}, 5000},
        {"an endless grunt keeps 200", CharType::Grunt, CharGenre::Enemy, true, 0, {50000, 200, 2.0f, 0}, 5000},
        {"an endless grunt at layer 7", CharType::Grunt, CharGenre::Enemy, true, 7, {85000, 340, 2.0f, 0}, 5000},
        {"a giant wizard", CharType::GiantWizard, CharGenre::Enemy, false, 0, {1600, 80, 2.0f, 0}, 600},
        {"a turtle", CharType::Turtle, CharGenre::Enemy, false, 0, {100, 30, 1.5f, 0}, 30},
        {"a boxer", CharType::Boxer, CharGenre::Enemy, false, 0, {60, 20, 0.7f, 0}, 20},
        {"a giant boxer", CharType::GiantBoxer, CharGenre::Enemy, false, 0, {1500, 50, 0.7f, 0}, 300},
        {"a wizard", CharType::Wizard, CharGenre::Enemy, false, 0, {100, 30, 0.7f, 0}, 40},
        {"an endless gunner is not scaled", CharType::Gunner, CharGenre::Fighter, true, 4, {1, 25, 0.1f, 0}, 7},
        {"a McGunner", CharType::McGunner, CharGenre::Fighter, false, 0, {1, 25, 0.1f, 0}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetMode(c.endless, c.layer);
        GameObject* go = make("Character");
        FightFunction* f = Arm(go, c.type, c.genre);
        // None of these presets equals an expected value, so each check below shows that the start
        // wrote the field, the defence rate of 0 included.
        f->fightData = {3, 3, 3.0f, 0.5f};  // whatever the template held
        f->gloryBenefit = 7;
        frames(1);
        EXPECT_EQ(f->fightData.maxHP, c.want.maxHP);
        EXPECT_EQ(f->fightData.atk, c.want.atk);
        EXPECT_FLOAT_EQ(f->fightData.atkCD, c.want.atkCD);
        EXPECT_EQ(f->fightData.defRate, 0.0f);
        EXPECT_EQ(f->gloryBenefit, c.glory);
        EXPECT_EQ(f->nowHP, static_cast<float>(c.want.maxHP));
        // The first frame runs the start and already the first search for a building. With none
        // registered a monster goes straight to sleep, while the hero and the gunners stay idle.
        EXPECT_EQ(f->fightState, c.genre == CharGenre::Enemy ? FightState::Sleep : FightState::Idle);  // no building
        Destroy(go);
        frames(1);
    }
    // Both gunners' objects were destroyed in the loop, so this counts entries made, not gunners
    // still standing. The hero and the monsters add none.
    EXPECT_EQ(gm().gunners.size(), 2u);  // the two gunners registered themselves
}

// ---- Rewards

TEST_F(FightTest, AKillPaysGloryByModeCycleAndWaveAndCrystalOnlyInTheStandardMode) {
    struct Case {
        const char* what;
        bool endless;
        int cycle;
        int wave;
        int benefit;
        int glory;
        int crystal;
    };
    // In the standard mode glory is doubled while the cycle is at most 3 and the wave counter at
    // most 4, and halved in the other rows; half of 25 is 12.5, paid as 12. Crystal is the plain
    // benefit, 25 in that row. In the endless mode glory is doubled up to counter 6 and plain at
    // 7, and no crystal is paid.
    const Case cases[] = {
        {"cycle 1, wave counter 4: doubled", false, 1, 4, 20, 40, 20},
        {"cycle 1, wave counter 5: halved", false, 1, 5, 20, 10, 20},
        {"cycle 3, early: doubled", false, 3, 0, 20, 40, 20},
        {"cycle 4, early all the same: halved", false, 4, 1, 20, 10, 20},
        {"halved and truncated", false, 4, 1, 25, 12, 25},
        {"endless, wave counter 6: doubled, no crystal", true, 1, 6, 20, 40, 0},
        {"endless, wave counter 7: plain", true, 1, 7, 20, 20, 0},
        {"no benefit, no reward", false, 1, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Layer 0 keeps the endless slime at its unscaled health. The wave counter of the case is
        // written to the same field only after the first frame.
        SetMode(c.endless, 0, c.cycle);
        FightFunction* slime = MakeMonster(CharType::Slime);
        frames(1);
        GameObject* marker = slime->gameObject().GetComponent<EnemyController>()->gloryBenefitGo.get();
        EXPECT_FALSE(marker->activeSelf());
        // Written after the first frame because the start sets a slime's benefit to 20, which
        // would replace the case's value.
        slime->gloryBenefit = c.benefit;
        gm().advanceLayerIns = c.wave;  // read at the moment of death
        const int glory = Stored(ResType::Glory);
        const int crystal = Stored(ResType::Crystal);
        const int talliedGlory = gm().gloryFromKills;
        const int talliedCrystal = gm().crystalFromKills;
        slime->GetHit(1000);
        // Stock and tallies run on from case to case, so only the differences tell what this kill
        // paid.
        EXPECT_EQ(Stored(ResType::Glory) - glory, c.glory);
        EXPECT_EQ(Stored(ResType::Crystal) - crystal, c.crystal);
        EXPECT_EQ(gm().gloryFromKills - talliedGlory, c.glory);
        EXPECT_EQ(gm().crystalFromKills - talliedCrystal, c.crystal);
        // The marker needs the standard mode as well as a benefit. An endless kill pays glory
        // without showing it.
        EXPECT_EQ(marker->activeSelf(), !c.endless && c.benefit != 0);
        Destroy(slime->gameObject().parent());
        frames(1);
    }
}

TEST_F(FightTest, AHitOnADeadCharacterChangesNothing) {
    FightFunction* slime = MakeMonster(CharType::Slime);
    frames(1);
    // A slime has 40 health: the first hit leaves 10, the second would take it to -20 and is held
    // at 0.
    slime->GetHit(30);
    EXPECT_EQ(slime->nowHP, 10.0f);
    slime->GetHit(30);  // more than it has left: 0, not below
    EXPECT_EQ(slime->nowHP, 0.0f);
    EXPECT_EQ(slime->fightState, FightState::Dead);
    EXPECT_TRUE(Triggered(slime, "Dead"));
    // Both triggers are cleared so that the third hit would be seen if it set either again. The
    // unchanged stock below shows that a death pays once.
    slime->anim->ResetTrigger("Dead");
    slime->anim->ResetTrigger("GetHit");  // the first hit's flinch
    const int glory = Stored(ResType::Glory);
    const int crystal = Stored(ResType::Crystal);
    slime->GetHit(30);
    EXPECT_EQ(slime->fightState, FightState::Dead);
    EXPECT_FALSE(Triggered(slime, "Dead"));
    EXPECT_FALSE(Triggered(slime, "GetHit"));
    EXPECT_EQ(Stored(ResType::Glory), glory);
    EXPECT_EQ(Stored(ResType::Crystal), crystal);
}

// The raw attack decides, not the damage; the elite kinds never flinch.
TEST_F(FightTest, OnlyARawAttackAbove20MakesANonEliteFlinch) {
    struct Case {
        CharType type;
        float atk;
        float defRate;
        bool flinches;
    };
    // A turtle is unmoved by 20 and flinches at 21, so the bound itself does not count. With a
    // defence rate of 0.5 an attack of 30 does only 15 damage and still makes it flinch. No hit
    // here kills: even the weakest kinds have 100 health against 50.
    const Case cases[] = {
        {CharType::Turtle, 20.0f, 0.0f, false}, {CharType::Turtle, 21.0f, 0.0f, true},
        {CharType::Turtle, 30.0f, 0.5f, true},  {CharType::Wizard, 50.0f, 0.0f, true},
        {CharType::Chest, 50.0f, 0.0f, false},  {CharType::Grunt, 50.0f, 0.0f, false},
        {CharType::GiantBoxer, 50.0f, 0.0f, false}, {CharType::GiantWizard, 50.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.type) + " hit for " + std::to_string(c.atk));
        FightFunction* monster = MakeMonster(c.type);
        frames(1);
        // Set after the first frame, since the start puts the defence rate back to 0.
        monster->fightData.defRate = c.defRate;
        monster->GetHit(c.atk);
        EXPECT_EQ(monster->nowHP, static_cast<float>(monster->fightData.maxHP) - c.atk * (1.0f - c.defRate));
        EXPECT_EQ(Triggered(monster, "GetHit"), c.flinches);
        Destroy(monster->gameObject().parent());
        frames(1);
    }
}

// ---- The hero

TEST_F(FightTest, TheHeroAttacksTwoMonstersInReachAndWithTheSkillLearnedSkillsAtThree) {
    FightFunction* hero = MakeHero();
    FightFunction* first = MakeMonster(CharType::Slime, Vec3(1, 0, 0));
    MakeMonster(CharType::Slime, Vec3(0, 0, 1));
    MakeMonster(CharType::Slime, Vec3(9, 0, 9));  // out of reach
    gm().isPlayerSkillLearned = true;
    // The volume reports monsters through the physics step, so the test waits for a target rather
    // than counting on a fixed frame.
    ASSERT_TRUE(FramesUntil([&] { return hero->atkTarget.alive(); }));  // the first one in
    EXPECT_EQ(hero->enemyInRange.size(), 2u);
    EXPECT_EQ(hero->atkTarget.get(), &first->gameObject());
    // The target is chosen in one frame and the flag follows in the next, so in the frame of the
    // choice the hero does not attack yet.
    EXPECT_FALSE(Flag(hero, "isAttacking"));
    frames(1);
    EXPECT_TRUE(Flag(hero, "isAttacking"));
    EXPECT_FALSE(Flag(hero, "isSkilling"));
    // Turning toward its target: (1, 0, 0) is to its right.
    EXPECT_GT(hero->transform().forward().x, 0.0f);

    MakeMonster(CharType::Slime, Vec3(-1, 0, 0));
    // The skill has to hold in every frame, from the first one after the third monster appears. A
    // flag that alternated with the attack would restart the animation.
    for (int i = 0; i < 10; ++i) {
        frames(1);
        SCOPED_TRACE(i);
        EXPECT_TRUE(Flag(hero, "isSkilling"));
        EXPECT_FALSE(Flag(hero, "isAttacking"));
    }
    // The skill strikes each monster listed, not just the target: 40 less the hero's 15 leaves 25
    // on all three.
    hero->PlayerSkillHit();
    for (const Ref<GameObject>& each : hero->enemyInRange) EXPECT_EQ(each->GetComponent<FightFunction>()->nowHP, 25.0f);

    gm().isPlayerSkillLearned = false;  // three in reach, no skill: an attack
    frames(2);
    EXPECT_FALSE(Flag(hero, "isSkilling"));
    EXPECT_TRUE(Flag(hero, "isAttacking"));
}

TEST_F(FightTest, TheHerosReachListsEachMonsterBodyThatEntersOnlyMonstersAndForgetsTheDead) {
    FightFunction* hero = MakeHero();
    FightFunction* twoBodies = MakeMonster(CharType::Slime, Vec3(1, 0, 0));
    // The list holds one entry for each solid collider, so this monster is listed twice, and
    // leaving must take out both entries.
    twoBodies->gameObject().AddComponent<SphereCollider>();  // a second solid part
    FightFunction* other = MakeMonster(CharType::Boxer, Vec3(-1, 0, 0));
    other->gameObject().AddComponent<SphereCollider>()->isTrigger = true;  // its own volume is no body
    GameObject* crate = make("Crate");
    // The crate is solid and moves like a monster's body but has neither an enemy controller nor a
    // fight component, so being solid is not enough to be listed.
    crate->AddComponent<Rigidbody>()->isKinematic = true;
    crate->AddComponent<BoxCollider>();
    FightFunction* monsterReach = MakeMonster(CharType::Wizard, Vec3(0, 0, 1));
    GameObject* volume = make("Volume", &monsterReach->gameObject());
    volume->AddComponent<SphereCollider>()->isTrigger = true;
    volume->AddComponent<AttackRangeDetector>()->fight = monsterReach;
    frames(2);
    std::vector<GameObject*> listed;
    for (const Ref<GameObject>& each : hero->enemyInRange) listed.push_back(each.get());
    // Four entries in all: two for this monster, one for the boxer and one for the wizard. The
    // boxer's death leaves three within a frame, and moving this one away leaves the wizard's.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), &twoBodies->gameObject()), 2);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), &other->gameObject()), 1);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), crate), 0);
    EXPECT_TRUE(monsterReach->enemyInRange.empty());  // a monster's volume lists nothing

    other->GetHit(1000);
    frames(1);
    EXPECT_EQ(hero->enemyInRange.size(), 3u);  // the dead one is gone, the wizard stands in reach
    twoBodies->gameObject().parent()->transform().SetPosition(Vec3(20, 0, 0));
    frames(2);
    EXPECT_EQ(hero->enemyInRange.size(), 1u);  // both its bodies left
}

TEST_F(FightTest, TheBlacksmithSetsTheHerosAttackValue) {
    PlayerController* player = MakeHero()->gameObject().AddComponent<PlayerController>();
    frames(1);
    // Called after the first frame, whose start writes the table's 15; the new value has to
    // replace that.
    player->SetAtk(40);
    EXPECT_EQ(player->gameObject().GetComponent<FightFunction>()->fightData.atk, 40);
}

// ---- Hits

TEST_F(FightTest, AHitGoesByTheAttackersKind) {
    struct Case {
        const char* what;
        CharType attacker;
        bool endless;
        bool shells;      // the endless upgrade 4
        bool heroUpgrade;  // the global upgrade 11
        float damage;
    };
    // A gunner strikes twice for 25, which makes 50, and a McGunner once. The hero's 15 becomes
    // 100 with upgrade 11, which the endless mode counts as owned without its being set. A damage
    // of 0 marks the one case where a shell is fired: HitTarget then takes no health itself but
    // leaves a shell where the attacker stands.
    const Case cases[] = {
        {"the hero", CharType::Player, false, false, false, 15},
        {"the hero with upgrade 11", CharType::Player, false, false, true, 100},
        {"the endless hero: every standard upgrade counts", CharType::Player, true, false, false, 100},
        {"a gunner strikes twice", CharType::Gunner, false, false, false, 50},
        {"a McGunner once", CharType::McGunner, false, false, false, 25},
        {"an endless gunner without shells strikes twice", CharType::Gunner, true, false, false, 50},
        {"an endless gunner with shells fires one", CharType::Gunner, true, true, false, 0},
        {"an endless McGunner never fires shells", CharType::McGunner, true, true, false, 25},
        {"the shell upgrade is endless only", CharType::Gunner, false, true, false, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetMode(c.endless, 0);
        // Both upgrades are written for every case, off as well as on, because the save object is
        // shared by the whole loop.
        save->globalUpgradeENDLESS[4] = c.shells ? 1 : 0;
        save->globalUpgrade[11] = c.heroUpgrade;
        GameObject* go = make("Attacker");
        go->transform().SetPosition(Vec3(2, 0, 3));
        FightFunction* attacker = Arm(go, c.attacker, c.attacker == CharType::Player ? CharGenre::Player : CharGenre::Fighter);
        attacker->cannonShell = {"CannonShell"};
        FightFunction* chest = MakeMonster(CharType::Chest, Vec3(30, 0, 0));
        frames(1);
        // The chest stands far from the attacker and the target is given by hand: HitTarget
        // strikes whatever atkTarget holds and does not look at the distance.
        attacker->atkTarget = &chest->gameObject();
        attacker->HitTarget();
        EXPECT_EQ(chest->nowHP, 1500.0f - c.damage);
        GameObject* shell = engine.FindByPath("CannonShell");
        EXPECT_EQ(shell != nullptr, c.damage == 0);
        if (shell) {
            ExpectNear(shell->transform().position(), Vec3(2, 0, 3));
            // Left in place, this shell would be found by name in the next case and taken for one
            // fired there.
            Destroy(shell);
        }
        attacker->atkTarget = nullptr;
        attacker->HitTarget();  // no target: nothing
        EXPECT_EQ(chest->nowHP, 1500.0f - c.damage);
        Destroy(go);
        Destroy(chest->gameObject().parent());
        frames(1);
    }
}

// The level's tally credits a kill to whoever struck the last blow, and the statistics count it
// by the kind that fell; a fallen hero or gunner is no kill, and a blow that does not kill
// credits nobody.
TEST_F(FightTest, AKillCountsForWhoeverStruckTheLastBlow) {
    struct Case {
        const char* what;
        CharType attacker;
        bool skill;
        int hero, gunner, thorns;
    };
    const Case cases[] = {
        {"the hero's strike", CharType::Player, false, 1, 0, 0},
        {"the hero's skill", CharType::Player, true, 1, 0, 0},
        {"a gunner", CharType::Gunner, false, 0, 1, 0},
        {"a McGunner", CharType::McGunner, false, 0, 1, 0},
        {"a monster striking a barrier dies of its thorns", CharType::Grunt, false, 0, 0, 1},
    };
    SetMode(true, 0);  // thorns stand in the endless mode with their upgrade
    save->globalUpgradeENDLESS[3] = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the kills by kind along with the credits, so each case expects exactly one kill.
        gm().ClearLevelTally();
        const bool monster = c.attacker == CharType::Grunt;
        GameObject* go = make("Attacker");
        // A monster brings its own objects, so in that case the object made above stays bare, and
        // the cleanup destroys the monster's top object separately.
        FightFunction* attacker = monster ? MakeMonster(CharType::Grunt)
                                          : Arm(go, c.attacker, c.attacker == CharType::Player ? CharGenre::Player
                                                                                               : CharGenre::Fighter);
        FightFunction* chest = MakeMonster(CharType::Chest, Vec3(1, 0, 0));
        BuildingFunction* barrier = MakeBuilding(Vec3(-1, 0, 0), 100000.0f);
        // A rate of 100 costs the attacker its whole maximum health, so a single strike kills the
        // grunt. That is why the harmless first blow is left out for it.
        barrier->gameObject().AddComponent<BarrierController>()->thornRate = 100;
        frames(1);
        attacker->fightData.atk = 1;  // a blow that kills nobody first
        attacker->atkTarget = monster ? &barrier->gameObject() : &chest->gameObject();
        if (!monster) attacker->HitTarget();
        EXPECT_EQ(gm().killsByHero + gm().killsByGunner, 0);
        chest->nowHP = 1.0f;  // the next blow kills
        if (c.skill) {
            // This attacker has no reach volume, and the skill works on the list rather than on
            // the target, so the chest is put into the list by hand.
            attacker->enemyInRange = {&chest->gameObject()};
            attacker->PlayerSkillHit();
        } else {
            attacker->HitTarget();
        }
        EXPECT_EQ(gm().killsByHero, c.hero);
        EXPECT_EQ(gm().killsByGunner, c.gunner);
        EXPECT_EQ(gm().killsByThorns, c.thorns);
        EXPECT_EQ(gm().killsByTower, 0);
        std::array<int, CycleStatistics::kKinds> kinds{};
        // The array is indexed by the kind that fell. In the thorns case that is the attacking
        // grunt itself, not the chest.
        kinds[static_cast<std::size_t>(monster ? CharType::Grunt : CharType::Chest)] = 1;
        EXPECT_EQ(gm().cycleStats.levelKillsByKind, kinds);
        Destroy(go);
        Destroy(chest->gameObject().parent());
        if (monster) Destroy(attacker->gameObject().parent());
        Destroy(&barrier->gameObject());
        frames(1);
    }
    // A monster felling the hero is no kill for the tally.
    gm().ClearLevelTally();
    FightFunction* hero = MakeHero(Vec3(5, 0, 5));
    frames(1);
    hero->GetHit(1000000.0f);
    ASSERT_TRUE(hero->IsDead());
    EXPECT_EQ(gm().killsByHero + gm().killsByGunner + gm().killsByThorns + gm().killsByTower, 0);
    EXPECT_EQ(gm().cycleStats.levelKillsByKind, (std::array<int, CycleStatistics::kKinds>{}));
}

TEST_F(FightTest, ABarrierCostsItsAttackerAShareOfItsOwnMaximumHealthEachStrike) {
    SetMode(true, 0);  // barriers stand in the endless mode with their upgrade; layer 0 scales by 1
    save->globalUpgradeENDLESS[3] = 1;
    BuildingFunction* barrier = MakeBuilding(Vec3(3, 0, 0), 100000.0f);
    barrier->gameObject().AddComponent<BarrierController>()->thornRate = 1;
    BuildingFunction* house = MakeBuilding(Vec3(-3, 0, 0), 100000.0f);
    FightFunction* grunt = MakeMonster(CharType::Grunt);
    frames(2);
    ASSERT_EQ(grunt->fightData.maxHP, 50000);
    grunt->atkTarget = &barrier->gameObject();
    for (int strike = 1; strike <= 2; ++strike) {
        grunt->HitTarget();
        // A rate of 1 is one hundredth of the attacker's maximum: 500 of 50000 a strike, whatever
        // health it has left. The barrier loses the endless grunt's 200 as any building would, so
        // the thorns do not lessen the blow.
        EXPECT_EQ(grunt->nowHP, 50000.0f - 500.0f * strike);
        EXPECT_EQ(barrier->nowHP, 100000.0f - 200.0f * strike);
    }
    grunt->atkTarget = &house->gameObject();  // a building without thorns
    grunt->HitTarget();
    EXPECT_EQ(grunt->nowHP, 49000.0f);
    EXPECT_EQ(house->nowHP, 100000.0f - 200.0f);
}

// ---- The monsters' march

TEST_F(FightTest, AMonsterWithNoLivingBuildingSleepsASecondAndSearchesAgain) {
    BuildingFunction* ruin = MakeBuilding(Vec3(3, 0, 0));
    ruin->state = BuildingState::Dead;
    FightFunction* slime = MakeMonster(CharType::Slime);
    frames(1);
    std::vector<std::pair<FightState, int>> stays;  // state, frames
    // The state is noted before each frame runs, so a stay's count is the number of frames it was
    // seen. A sleep of 60 and one idle frame for the search make 61, so 200 frames hold three full
    // rounds and part of a fourth sleep.
    for (int i = 0; i < 200; ++i) {
        if (stays.empty() || stays.back().first != slime->fightState) stays.push_back({slime->fightState, 0});
        ++stays.back().second;
        frames(1);
    }
    ASSERT_GE(stays.size(), 6u);
    for (std::size_t i = 0; i + 1 < stays.size(); ++i) {  // the last is cut short
        SCOPED_TRACE(i);
        EXPECT_EQ(stays[i].first, i % 2 == 0 ? FightState::Sleep : FightState::Idle);
        EXPECT_EQ(stays[i].second, i % 2 == 0 ? 60 : 1);
    }
    EXPECT_FALSE(slime->atkTarget.alive());

    ruin->state = BuildingState::Normal;  // standing again: the next search finds it
    // One full sleep and the search frame, enough wherever in its sleep the monster is when the
    // ruin stands again.
    frames(61);
    EXPECT_EQ(slime->fightState, FightState::GoToEnemy);
    EXPECT_EQ(slime->atkTarget.get(), &ruin->gameObject());
}

// Squared straight-line distances; at 10000000 or more a building is never chosen.
TEST_F(FightTest, AMonsterTakesTheNearestLivingBuildingWithinTheSearchBound) {
    FightFunction* slime = MakeMonster(CharType::Slime);
    // The square of 3163 is above the bound, while 3000 squared is 9000000 and still within it.
    // The slime has no agent, so it stays at the origin and the distances hold.
    MakeBuilding(Vec3(3163, 0, 0));  // 10004569, squared
    BuildingFunction* dead = MakeBuilding(Vec3(1, 0, 0));
    dead->state = BuildingState::Dead;
    BuildingFunction* far = MakeBuilding(Vec3(0, 0, 3000));
    BuildingFunction* near = MakeBuilding(Vec3(20, 0, 0));
    BuildingFunction* asNear = MakeBuilding(Vec3(0, 0, -20));
    auto search = [&](std::initializer_list<BuildingFunction*> falling) {
        for (BuildingFunction* b : falling) b->state = BuildingState::Dead;
        // Idle is the state that searches, so setting it makes the next frame choose anew. The
        // target is returned only if the monster set out, since a failed search is told by the
        // state.
        slime->fightState = FightState::Idle;
        frames(1);
        return slime->fightState == FightState::GoToEnemy ? slime->atkTarget.get() : nullptr;
    };
    EXPECT_EQ(search({}), &near->gameObject());  // of two as near, the first registered
    EXPECT_EQ(search({near, asNear}), &far->gameObject());
    EXPECT_EQ(search({far}), nullptr);  // only the one beyond the bound stands
    EXPECT_EQ(slime->fightState, FightState::Sleep);
}

class FightMarchTest : public FightTest {
protected:
    FightMarchTest() {
        GameObject* ground = make("Ground");
        auto* box = ground->AddComponent<NavGround>();
        // Half a unit below zero with a height of 1 puts the upper face at y 0, where the
        // characters stand; the ground reaches 20 from the origin on each side.
        box->center = Vec3(0, -0.5f, 0);
        box->size = Vec3(40, 1, 40);
    }
};

TEST_F(FightMarchTest, AMonsterWalksToItsBuildingAndStrikesItAtItsCooldown) {
    BuildingFunction* house = MakeBuilding(Vec3(6, 0, 0), 1000.0f);
    FightFunction* boxer = MakeMonster(CharType::Boxer, Vec3(0, 0, 0), true);
    NavAgent* agent = boxer->gameObject().GetComponent<NavAgent>();
    std::vector<FightState> seen;
    int attacks = 0;
    for (int i = 0; i < 300; ++i) {
        frames(1);
        if (seen.empty() || seen.back() != boxer->fightState) seen.push_back(boxer->fightState);
        if (boxer->fightState == FightState::Attack && seen.size() == 3 && attacks == 0)
            EXPECT_LT(agent->remainingDistance(), 1.3f);
        // This animator has no clip to call HitTarget, so the test does it once for each trigger,
        // then resets the trigger to see the next one. The house must lose exactly 20 an attack,
        // so the component deals no damage of its own on setting the trigger.
        if (Triggered(boxer, "Attack")) {
            ++attacks;
            boxer->anim->ResetTrigger("Attack");
            boxer->HitTarget();  // the attack clip's hit moment
        }
    }
    EXPECT_EQ(seen, (std::vector<FightState>{FightState::GoToEnemy, FightState::Attack}));
    EXPECT_GE(attacks, 3);
    EXPECT_EQ(house->nowHP, 1000.0f - 20.0f * attacks);

    // A target found dead costs one frame to return to the search and one to find nothing, after
    // which the monster sleeps.
    house->state = BuildingState::Dead;  // gone: back to the search, nothing else standing
    frames(2);
    EXPECT_EQ(boxer->fightState, FightState::Sleep);
}

// Before its path is ready, or standing at its goal, an agent reads no distance left.
TEST_F(FightMarchTest, AMonsterReadingNoDistanceLeftStaysOnItsWay) {
    BuildingFunction* house = MakeBuilding(Vec3(2, 0, 2));
    // Placed on the building itself, the monster has no way to go. A distance near 0 must not be
    // taken for arrival, so it neither changes state nor strikes in 120 frames.
    FightFunction* boxer = MakeMonster(CharType::Boxer, Vec3(2, 0, 2), true);
    for (int i = 0; i < 120; ++i) {
        frames(1);
        ASSERT_LE(boxer->gameObject().GetComponent<NavAgent>()->remainingDistance(), 0.1f);
        ASSERT_EQ(boxer->fightState, FightState::GoToEnemy) << i;
    }
    EXPECT_EQ(house->nowHP, house->maxHp);
}

TEST_F(FightTest, AFighterFollowsTheHeroAndAttacksTheFirstMonsterInItsReach) {
    // The hero stands about 14 away with a reach of 2, so only the gunner's own volume can have
    // found the slime.
    MakeHero(Vec3(10, 0, 10));
    GameObject* go = make("Gunner");
    FightFunction* gunner = Arm(go, CharType::Gunner, CharGenre::Fighter);
    GameObject* reach = make("Reach", go);
    reach->AddComponent<SphereCollider>()->isTrigger = true;
    reach->AddComponent<AttackRangeDetector>()->fight = gunner;
    FightFunction* slime = MakeMonster(CharType::Slime, Vec3(0.5f, 0, 0));
    ASSERT_TRUE(FramesUntil([&] { return gunner->atkTarget.alive(); }));
    EXPECT_EQ(gunner->atkTarget.get(), &slime->gameObject());
    EXPECT_FALSE(Flag(gunner, "isAttacking"));  // from the next frame on
    frames(1);
    EXPECT_TRUE(Flag(gunner, "isAttacking"));
    // One frame after the death the gunner has dropped its target and lowered the flag, with no
    // other monster to turn to.
    slime->GetHit(1000);
    frames(1);
    EXPECT_FALSE(Flag(gunner, "isAttacking"));
    EXPECT_FALSE(gunner->atkTarget.alive());
    EXPECT_EQ(gunner->fightState, FightState::Idle);
}

// ---- Errors

TEST_F(FightTest, ATargetWhoseLivenessCannotBeToldIsReportedOnceAndNeverChosenAgain) {
    FightFunction* hero = MakeHero();
    // A monster's controller without a fight component, coming into reach.
    GameObject* odd = make("Odd");
    odd->transform().SetPosition(Vec3(1, 0, 0));
    odd->AddComponent<Rigidbody>()->isKinematic = true;
    odd->AddComponent<BoxCollider>();
    odd->AddComponent<EnemyController>();
    FightFunction* slime = MakeMonster(CharType::Slime, Vec3(-1, 0, 0));
    // One report in 30 frames means the odd object is taken out of the list when it fails. Were it
    // kept, the update would fail again every frame and the hero would never get to the slime.
    frames(30);
    EXPECT_EQ(ErrorsAbout("FightFunction.Update on 'MainPlayer'"), 1);
    EXPECT_EQ(ErrorsAbout("'Odd' carries neither a building nor a fight component: not implemented"), 1);
    ASSERT_EQ(hero->enemyInRange.size(), 1u);
    EXPECT_EQ(hero->atkTarget.get(), &slime->gameObject());
    EXPECT_TRUE(Flag(hero, "isAttacking"));

    // Pointed at one by hand: the same, once.
    Console console{engine, systems.input, kFrame};
    make("Bare");
    EXPECT_EQ(console.Run("set MainPlayer FightFunction.atkTarget Bare"), std::vector<std::string>{"ok"});
    frames(30);
    EXPECT_EQ(ErrorsAbout("'Bare' carries neither"), 1);
    EXPECT_EQ(hero->atkTarget.get(), &slime->gameObject());
    // A direct call throws, and it is the update's failure that ends up as a log line. A null
    // target is no error, just not alive.
    EXPECT_THROW(hero->IsTargetAlive(engine.FindByPath("Bare")), std::logic_error);
    EXPECT_FALSE(hero->IsTargetAlive(nullptr));
}

TEST_F(FightTest, AKindOrGenreOutsideTheEnumerationsIsNotImplemented) {
    struct Case {
        const char* what;
        int type;
        int genre;
        int startErrors;
        int updateErrors;  // in 10 frames
    };
    // An unknown kind fails at the start only, while an unknown genre fails there and again in
    // each of the 10 updates, so a failed start does not stop the updates. In all three the
    // maximum health stays 0, even for genre 3 with a valid kind.
    const Case cases[] = {
        {"kind 11", 11, 0, 1, 0},
        {"kind -1", -1, 2, 1, 0},
        {"genre 3", 1, 3, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        GameObject* go = make("Misfit");
        FightFunction* f = Arm(go, static_cast<CharType>(c.type), static_cast<CharGenre>(c.genre));
        frames(10);
        EXPECT_EQ(ErrorsAbout("FightFunction.Start on 'Misfit'"), c.startErrors);
        EXPECT_EQ(ErrorsAbout("FightFunction.Update on 'Misfit'"), c.updateErrors);
        EXPECT_EQ(ErrorsAbout("not implemented"), c.startErrors + c.updateErrors);
        EXPECT_EQ(f->fightData.maxHP, 0);
        Destroy(go);
        frames(1);
    }
}

// ---- The console

TEST_F(FightTest, TheStatisticsReadAndWriteAsOneMapAtTheConsole) {
    MakeHero();
    frames(1);
    Console console{engine, systems.input, kFrame};
    auto run = [&](const std::string& line) { return console.Run(line).back(); };
    // The fields are printed in alphabetical order, but a write may give them in any order, as the
    // next line does.
    EXPECT_EQ(run("get MainPlayer FightFunction.fightData"), "ok {atk: 15, atkCD: 0.01, defRate: 0, maxHP: 500}");
    EXPECT_EQ(run("set MainPlayer FightFunction.fightData {maxHP: 80, atk: 7, atkCD: 0.5, defRate: 0.25}"), "ok");
    EXPECT_EQ(run("get MainPlayer FightFunction.fightData"), "ok {atk: 7, atkCD: 0.5, defRate: 0.25, maxHP: 80}");
    // One field missing, one unknown, a fraction for a whole number, and a list in place of a map.
    // The read after the loop shows that a refused write changes nothing, not even the fields that
    // were valid.
    for (const char* bad : {"{maxHP: 80, atk: 7, atkCD: 0.5}", "{maxHP: 80, atk: 7, atkCD: 0.5, defRate: 0, speed: 1}",
                            "{maxHP: 8.5, atk: 7, atkCD: 0.5, defRate: 0}", "[80, 7, 0.5, 0]"}) {
        SCOPED_TRACE(bad);
        EXPECT_THAT(run(std::string("set MainPlayer FightFunction.fightData ") + bad), HasSubstr("error: "));
    }
    EXPECT_EQ(run("get MainPlayer FightFunction.fightData"), "ok {atk: 7, atkCD: 0.5, defRate: 0.25, maxHP: 80}");
    EXPECT_EQ(run("set GameManagerGO GameManager.isPlayerFight true"), "ok");
    EXPECT_TRUE(gm().isPlayerFight);
}

// ---- The enemy controller

TEST_F(FightTest, AMonsterIsRegisteredFromItsFirstFrameAndRemovedAboutThreeSecondsAfterDeath) {
    FightFunction* slime = MakeMonster(CharType::Slime);
    // Held as a reference that can tell when its object is gone, since the body's removal has to
    // take the whole monster with it.
    Ref<GameObject> top = slime->gameObject().parent();
    frames(1);
    ASSERT_EQ(gm().enemies.size(), 1u);
    EXPECT_EQ(gm().enemies[0].get(), &slime->gameObject());
    EXPECT_EQ(slime->anim->GetFloat("Speed"), 0.0f);
    slime->GetHit(1000);
    // The dead body stays registered for as long as it lies there. It is still present at 3.0
    // seconds and gone by 3.2, and its entry in the list goes with it.
    seconds(3.0);
    EXPECT_TRUE(top.alive());
    EXPECT_EQ(gm().enemies.size(), 1u);
    seconds(0.2);
    EXPECT_FALSE(top.alive());
    EXPECT_TRUE(gm().enemies.empty());
}

}  // namespace
}  // namespace qv::test
