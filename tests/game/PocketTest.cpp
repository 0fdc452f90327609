// Pockets: capacity and the hero's refusal of a piece too many, the gather-sound cool-down,
// immediate sending to the warehouse, the display's opening and folding, bad resource numbers;
// and the projectiles' homing arc.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "core/SaveManager.h"
#include "game/GatherFixture.h"
#include "world/ParabolaFunction.h"

namespace qv::test {
namespace {

class PocketTest : public ::testing::Test, public GatherFixture {
protected:
    GameObject* piece() {
        GameObject* p = make("Piece");
        p->transform().SetPosition(Vec3(5, 0, 0));
        return p;
    }
};

TEST_F(PocketTest, CapacityFillsThePocketAndTheHeroRefusesAPieceTooMany) {
    PlayerController* hero = MakeHero();
    PocketController* robotPocket = MakeRobot("Robot")->GetPocket();
    frames(1);
    PocketController& pocket = *hero->GetPocket();
    EXPECT_EQ(TextOf(pocket), "0/5");
    EXPECT_EQ(TextOf(*robotPocket), "0/10");

    for (int i = 0; i < 4; ++i) hero->RequestToFetch(piece(), 2);
    EXPECT_FALSE(pocket.isFull);
    GameObject* stone = piece();
    hero->RequestToFetch(stone, 3);  // another kind while not full
    EXPECT_EQ(stone->tag, "Untagged");
    hero->RequestToFetch(piece(), 2);
    EXPECT_EQ(TextOf(pocket), "5/5");
    EXPECT_TRUE(pocket.isFull);
    EXPECT_EQ(pocket.nowResID, 2);

    GameObject* sixth = piece();
    hero->RequestToFetch(sixth, 2);
    EXPECT_EQ(pocket.itemNum, 5);
    EXPECT_EQ(sixth->tag, "Untagged");  // not taken
    pocket.itemNumMAX = 8;              // a bigger pocket later: full stays full until emptied
    hero->RequestToFetch(sixth, 2);
    EXPECT_EQ(pocket.itemNum, 5);

    robotPocket->LoadItem(4, 9);
    EXPECT_FALSE(robotPocket->isFull);
    robotPocket->LoadItem(4, 1);
    EXPECT_EQ(TextOf(*robotPocket), "10/10");
    EXPECT_TRUE(robotPocket->isFull);
    EXPECT_TRUE(robotPocket->ClearPocket());
    EXPECT_FALSE(robotPocket->isFull);
    EXPECT_FALSE(robotPocket->ClearPocket());  // nothing left to empty
}

TEST_F(PocketTest, TheGatherSoundRestsForAThirdOfASecondAfterItPlays) {
    PocketController& pocket = *MakeHero()->GetPocket();
    frames(1);
    pocket.LoadItem(2, 1);  // plays
    EXPECT_FALSE(pocket.isGatherSfxReady);
    seconds(0.1);
    pocket.LoadItem(2, 1);  // within the rest: silent, and starts no second rest
    seconds(0.18);          // 0.28 s after the first
    EXPECT_FALSE(pocket.isGatherSfxReady);
    seconds(0.04);
    EXPECT_TRUE(pocket.isGatherSfxReady);
    seconds(0.03);          // 0.35 s
    pocket.LoadItem(2, 1);  // plays again
    EXPECT_FALSE(pocket.isGatherSfxReady);
    EXPECT_EQ(pocket.itemNum, 3);
}

TEST(PocketSendingTest, WithImmediateSendingEachPieceGoesStraightToTheLedger) {
    struct Case {
        const char* what;
        bool endless;
        int yieldBonus;
        int gain;
    };
    const Case cases[] = {
        {"global upgrade 2 owned", false, 0, 1},
        {"endless mode with the yield upgrade at 100", true, 100, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GatherFixture level;
        level.gm().saveManager()->globalUpgrade[2] = true;
        level.gm().isInEndless = c.endless;
        level.gm().saveManager()->globalUpgradeENDLESS[11] = c.yieldBonus;
        level.MakeWarehouse(Vec3(30, 0, 0));
        PlayerController* hero = level.MakeHero();
        level.frames(1);
        PocketController& pocket = *hero->GetPocket();
        ASSERT_TRUE(pocket.isPlayerAndTransmit);
        const int before = level.ledger.GetResource(2);

        hero->RequestToFetch(level.make("Piece"), 2);  // 1/5 on loading, delivered at once
        EXPECT_EQ(level.ledger.GetResource(2), before + c.gain);
        EXPECT_EQ(GatherFixture::TextOf(pocket), "0/5");
        EXPECT_EQ(pocket.state, PocketState::Empty);
        for (int i = 0; i < 20; ++i) {
            level.frames(1);
            ASSERT_EQ(pocket.transform().localScale().x, 0.0f) << "the display stays folded";
        }
    }
}

TEST_F(PocketTest, TheDisplayTurnsOpenAndFoldsInAThirdOfASecond) {
    // Built as (sqrt 6, 1, 1): 60 degrees from its folded (0, 1, 1), twice as long. Half-way
    // it has turned 30 degrees and is 1.5 times the folded length, not the straight average.
    const Vec3 open(std::sqrt(6.0f), 1, 1);
    const Vec3 folded(0, 1, 1);
    const Vec3 halfway(0.75f * std::sqrt(2.0f), 1.5f * std::cos(glm::radians(30.0f)), 1.5f * std::cos(glm::radians(30.0f)));
    PocketController& pocket = *MakePocket(make("Carrier"), "Robot", open);
    pocket.SetPocketVisibility(true);
    frames(1);
    ExpectNear(pocket.transform().localScale(), folded);
    EXPECT_EQ(pocket.oriScale, open);

    struct Step {
        const char* what;
        void (*act)(PocketController&);
        Vec3 start, end;
    };
    const Step steps[] = {
        {"opening on the first piece", [](PocketController& p) { p.LoadItem(3, 1); }, folded, open},
        {"folding when emptied", [](PocketController& p) { p.ClearPocket(); }, open, folded},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(pocket);
        ExpectNear(pocket.transform().localScale(), s.start);
        frames(9);  // 0.15 s
        ExpectNear(pocket.transform().localScale(), halfway);
        frames(10);
        EXPECT_EQ(pocket.transform().localScale(), s.end);
    }

    pocket.SetPocketVisibility(false);
    pocket.LoadItem(3, 1);  // not wanted visible: stays folded
    frames(20);
    EXPECT_EQ(pocket.transform().localScale(), folded);
    pocket.SetPocketVisibility(true);  // holding something: opens
    frames(20);
    EXPECT_EQ(pocket.transform().localScale(), open);
    EXPECT_TRUE(pocket.stoneGo->activeSelf());
    EXPECT_FALSE(pocket.woodGo->activeSelf());
    EXPECT_EQ(pocket.showingGo.get(), pocket.stoneGo.get());
}

TEST_F(PocketTest, AnEmptyPocketRejectsResourcesItCannotHold) {
    PocketController& pocket = *MakeHero()->GetPocket();
    frames(1);
    for (int resID : {1, 5}) {
        SCOPED_TRACE(resID);
        EXPECT_THROW(pocket.LoadItem(resID, 1), std::logic_error);
        EXPECT_EQ(pocket.state, PocketState::Empty);
        EXPECT_EQ(pocket.itemNum, 0);
    }
}

// Projectiles -----------------------------------------------------------------------------

class ParabolaTest : public ::testing::Test, public GatherFixture {
protected:
    ParabolaTest() {
        target = make("Enemy");
        target->transform().SetPosition(Vec3(0, 0, 10));
        arrow = make("Arrow")->AddComponent<ParabolaFunction>();
        arrow->target_trans = target;
    }
    // How far above the straight line to the target the nose was turned in the next frame,
    // the line as seen from where the frame found the projectile.
    float climbInNextFrame() {
        const Vec3 from = arrow->transform().position();
        frames(1);
        const Vec3 line = glm::normalize(target->transform().position() - from);
        return glm::degrees(std::acos(glm::dot(arrow->transform().forward(), line)));
    }
    float toTarget() const { return glm::distance(arrow->transform().position(), target->transform().position()); }

    GameObject* target = nullptr;
    ParabolaFunction* arrow = nullptr;
};

TEST_F(ParabolaTest, LeavesClimbingAt42DegreesAndArrivesALittleAfterOneSecond) {
    EXPECT_NEAR(climbInNextFrame(), 42.0f, 0.01f);
    EXPECT_FLOAT_EQ(arrow->distanceToTarget, 10.0f);
    EXPECT_GT(arrow->transform().position().y, 0.0f);
    float highest = 0.0f;
    int frame = 1;
    for (; frame < 120 && arrow->move_flag; ++frame) {
        frames(1);
        highest = std::max(highest, arrow->transform().position().y);
    }
    EXPECT_GT(frame, 60);  // an arc is longer than the straight line
    EXPECT_LT(frame, 72);  // but not by much
    EXPECT_LT(toTarget(), arrow->min_distance);
    EXPECT_GT(highest, 1.0f);
}

TEST_F(ParabolaTest, HomesOnAMovingTargetAndKeepsTheClimbCappedWhenItRunsAway) {
    frames(10);
    target->transform().SetPosition(Vec3(0, 0, 30));  // further than at launch
    EXPECT_NEAR(climbInNextFrame(), 42.0f, 0.01f);
    target->transform().SetPosition(Vec3(6, 0, 8));
    seconds(3.0);
    EXPECT_FALSE(arrow->move_flag);
    EXPECT_LT(toTarget(), arrow->min_distance);
}

}  // namespace
}  // namespace qv::test
