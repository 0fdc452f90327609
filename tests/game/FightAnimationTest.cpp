// The hero's and the monsters' animator controllers as the fight drives them: which state the
// parameters lead to, and which clip moments call the fight's operations.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/GameFixture.h"
#include "host/animation/Animator.h"
#include "host/core/Binding.h"

namespace qv::test {
namespace {

// Counts the fight's clip events it receives.
class StrikeCounter : public Component {
public:
    std::map<std::string, int> calls;
    void HitTarget() { ++calls["HitTarget"]; }
    void PlayerSkillHit() { ++calls["PlayerSkillHit"]; }
    void AtkStart() { ++calls["AtkStart"]; }
    void SkillStart() { ++calls["SkillStart"]; }
    static void Describe(ClassInfo<StrikeCounter>& c) {
        c.op("HitTarget", &StrikeCounter::HitTarget)
            .op("PlayerSkillHit", &StrikeCounter::PlayerSkillHit)
            .op("AtkStart", &StrikeCounter::AtkStart)
            .op("SkillStart", &StrikeCounter::SkillStart);
    }
};

class FightAnimationTest : public ::testing::Test, public GameFixture {
protected:
    FightAnimationTest() { Registry::Add<StrikeCounter>("FightAnimationTestStrikeCounter"); }

    Animator* animate(const std::string& controller) {
        GameObject* o = make(controller);
        counter = o->AddComponent<StrikeCounter>();
        auto* a = o->AddComponent<Animator>();
        a->controller = {controller};
        return a;
    }

    StrikeCounter* counter = nullptr;
};

TEST_F(FightAnimationTest, TheHerosSkillBeatsItsAttackAndBothBeatCuttingAndWalking) {
    struct Case {
        const char* what;
        bool hitting, attacking, skilling;
        float speed;
        const char* state;
    };
    const Case cases[] = {
        {"cutting", true, false, false, 0, "Cut"},
        {"walking", false, false, false, 5, "Walk"},
        {"attacking while cutting", true, true, false, 0, "Attack"},
        {"attacking while walking", false, true, false, 5, "Attack"},
        {"the skill while attacking and cutting", true, true, true, 0, "Skill"},
        {"the skill while walking", false, false, true, 5, "Skill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Animator* a = animate("Hero");
        a->SetBool("isHitting", c.hitting);
        a->SetBool("isAttacking", c.attacking);
        a->SetBool("isSkilling", c.skilling);
        a->SetFloat("speed", c.speed);
        frames(3);
        EXPECT_EQ(a->currentState(), c.state);
        // The fight over, the hero goes back to what it was doing.
        a->SetBool("isAttacking", false);
        a->SetBool("isSkilling", false);
        frames(3);
        EXPECT_EQ(a->currentState(), c.hitting ? "Cut" : "Walk");
        Destroy(&a->gameObject());
        frames(1);
    }
}

TEST_F(FightAnimationTest, TheHerosAttackAndSkillStrikeOnceALoopWithTheirSwingsStart) {
    Animator* a = animate("Hero");
    a->SetBool("isAttacking", true);
    seconds(1.1);  // into the second 0.6 s swing, past its hit
    EXPECT_EQ(counter->calls["AtkStart"], 2);
    EXPECT_EQ(counter->calls["HitTarget"], 2);
    a->SetBool("isSkilling", true);
    seconds(1.5);  // into the second 0.8 s whirl, past its hit
    EXPECT_EQ(counter->calls["SkillStart"], 2);
    EXPECT_EQ(counter->calls["PlayerSkillHit"], 2);
    EXPECT_EQ(counter->calls["HitTarget"], 2);
}

// Each monster animator, with a little more than its flinch and its strike clip to play them.
TEST_F(FightAnimationTest, AMonsterStrikesOnlyInItsAttackAndStaysDead) {
    struct Case {
        const char* controller;
        double flinch, strike;  // seconds
    };
    const Case cases[] = {{"Monster", 0.5, 1.0}, {"MonsterQuick", 0.45, 0.7}, {"MonsterHeavy", 0.6, 1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller);
        Animator* a = animate(c.controller);
        a->SetFloat("Speed", 1.5f);
        frames(2);
        EXPECT_EQ(a->currentState(), "Walk");
        a->SetTrigger("GetHit");
        frames(2);
        EXPECT_EQ(a->currentState(), "GetHit");
        seconds(c.flinch);
        EXPECT_EQ(a->currentState(), "Walk");  // the flinch over, walking on
        a->SetFloat("Speed", 0);
        a->SetTrigger("Attack");
        seconds(c.strike);
        EXPECT_EQ(a->currentState(), "Idle");  // one strike, then standing
        EXPECT_EQ(counter->calls["HitTarget"], 1);
        // Triggers left over from the last moments of its life do not bring it back.
        a->SetTrigger("Dead");
        a->SetTrigger("Attack");
        a->SetTrigger("GetHit");
        a->SetFloat("Speed", 2);
        seconds(2);
        EXPECT_EQ(a->currentState(), "Dead");
        EXPECT_EQ(counter->calls["HitTarget"], 1);
        EXPECT_EQ(counter->calls.size(), 1u);
    }
}

}  // namespace
}  // namespace qv::test
