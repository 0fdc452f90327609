// Hired fighters on small fixtures built in code: the walking speed taken from the hero's speed
// rate as they are hired, and the endless gunner's shell carrying its double attack to the
// target. (What a gunner's and a McGunner's strikes deal is the fight component's, FightTest.)
#include <gtest/gtest.h>

#include "combat/ArrowController.h"
#include "combat/FighterController.h"
#include "game/CombatFixture.h"
#include "host/navigation/NavAgent.h"
#include "world/ParabolaFunction.h"

namespace qv::test {
namespace {

class FighterTest : public ::testing::Test, public CombatFixture {
protected:
    // A gunner as the hero house sends one out: its agent walks at 3 as configured.
    FightFunction* Hire(CharType type, Vec3 at = Vec3(0.0f)) {
        GameObject* go = make("Gunner");
        go->transform().SetPosition(at);
        go->AddComponent<NavAgent>()->speed = 3.0f;
        go->AddComponent<FighterController>();
        auto* fight = go->AddComponent<FightFunction>();
        fight->charType = type;
        fight->charGenre = CharGenre::Fighter;
        fight->cannonShell = {"TestShell"};
        return fight;
    }
    static float SpeedOf(FightFunction* f) { return f->gameObject().GetComponent<NavAgent>()->speed; }
};

TEST_F(FighterTest, AFighterWalksAtTheHerosSpeedRateAsItWasWhenItWasHired) {
    FightFunction* early = Hire(CharType::Gunner);
    frames(1);
    EXPECT_FLOAT_EQ(SpeedOf(early), 3.0f);  // a main scene starts at rate 1
    gm().playerSpeedRate = 1.5f;            // the blacksmith's speed upgrade
    FightFunction* late = Hire(CharType::McGunner, Vec3(2, 0, 0));
    frames(1);
    EXPECT_FLOAT_EQ(SpeedOf(late), 4.5f);
    EXPECT_FLOAT_EQ(late->gameObject().GetComponent<FighterController>()->oriSpeed, 3.0f);
    seconds(4.0);
    EXPECT_FLOAT_EQ(SpeedOf(early), 3.0f);  // hired before: keeps the rate it started with
    EXPECT_FLOAT_EQ(SpeedOf(late), 4.5f);
}

TEST_F(FighterTest, AnEndlessGunnersShellCarriesTwiceItsAttackToItsTarget) {
    gm().isInEndless = true;
    save->globalUpgradeENDLESS[4] = 1;
    FightFunction* gunner = Hire(CharType::Gunner, Vec3(0, 1, 0));
    FightFunction* chest = MakeMonster(Vec3(6, 0, 0));
    frames(1);
    gunner->ChangeAtk(40);  // the hero house's gunner attack upgrade
    gunner->atkTarget = &chest->gameObject();
    gunner->HitTarget();
    EXPECT_EQ(chest->nowHP, 1500.0f);  // nothing yet: the shell deals it on landing
    GameObject* shell = engine.FindByPath("TestShell");
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->GetComponent<ArrowController>()->atk, 80);
    EXPECT_EQ(shell->GetComponent<ParabolaFunction>()->target_trans.get(), &chest->gameObject());
    seconds(2.0);
    EXPECT_EQ(chest->nowHP, 1420.0f);
    EXPECT_EQ(engine.FindByPath("TestShell"), nullptr);
}

}  // namespace
}  // namespace qv::test
