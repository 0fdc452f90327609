// The warehouse: deliveries into the ledger, the endless yield bonus, robots sheltering and
// coming out; loose pieces: their registry, falling off the island, reservation, pick-up; the
// warehouse's name label.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

#include "core/SaveManager.h"
#include "core/StoreController.h"
#include "game/GatherFixture.h"
#include "host/core/Random.h"
#include "host/physics/Rigidbody.h"

namespace qv::test {
namespace {

// Puts carriers and loose pieces around a warehouse built in code, lets frames pass, and reads the
// results back from the ledger, the pockets, the manager's lists and the label. The fixtures share
// one pattern: objects are made, a frame runs so they can start and register, and only then does a
// test act on them. Deliveries and sales triggered by walking in need further frames after the
// hero is moved, while direct calls on the detector take effect at once. Several tests run a table
// of cases on the same scene, so each case has to undo its own position, pocket and timing before
// the next.
class WarehouseTest : public ::testing::Test, public GatherFixture {
protected:
    // Base classes are built before members, so the fixture's scene exists by the time
    // MakeWarehouse runs here. The warehouse stands 20 from the origin, where the hero is sent
    // back to between deliveries.
    WarehouseTest() : detector(MakeWarehouse(Vec3(20, 0, 0))) {}

    // The delivery pulse is visible only as the model's vertical scale: 1 at rest, about 1.3 at
    // the top.
    float modelHeight() const { return detector->warehouseGo->transform().localScale().y; }
    // Advances the scene itself, one frame at a time, and keeps the largest height seen after
    // each. A peak between two frames is missed, so callers compare with a tolerance. With n at 0
    // no frame runs and the result is 0.
    float tallestWithin(int n) {
        float tallest = 0.0f;
        for (int i = 0; i < n; ++i) {
            frames(1);
            tallest = std::max(tallest, modelHeight());
        }
        return tallest;
    }
    // Gravity is off so that a piece stays where a test puts it and crosses the fall limit only
    // when moved there. The piece is listed after a frame has run, not on return. The raw pointer
    // dangles once the piece is destroyed; a test that expects this holds a Ref instead.
    GameObject* looseItem(int resID, Vec3 at) {
        GameObject* piece = make("Piece");
        piece->transform().SetPosition(at);
        piece->AddComponent<SphereCollider>()->radius = 0.2f;
        piece->AddComponent<Rigidbody>()->useGravity = false;
        piece->AddComponent<OwnerlessItemController>()->resID = resID;
        return piece;
    }
    // Looks for this very object, not for one of the same kind, so it tells two pieces with the
    // same resID apart where the list's size could not.
    bool listed(GameObject* piece, int resID) {
        const auto& list = gm().ownerlessReses[resID];
        return std::find(list.begin(), list.end(), piece) != list.end();
    }

    StockDetector* detector;
};

TEST_F(WarehouseTest, DeliveriesEmptyPocketsIntoTheLedgerAndPulseTheWarehouse) {
    PlayerController* hero = MakeHero();
    RobotController* robot = MakeRobot("Robot");
    frames(1);
    struct Case {
        const char* what;
        bool byHero;  // walks in; otherwise the robot asks directly on arriving
        // resID is both the kind loaded into the pocket and the ledger entry checked. A count of 0
        // skips the loading, leaving the pocket empty from the case before.
        int resID, count;
        RobotState robotBefore, robotAfter;  // robots only
    };
    const Case cases[] = {
        {"the hero with 3 stone", true, 3, 3, RobotState::Idle, RobotState::Idle},
        {"the hero with an empty pocket", true, 2, 0, RobotState::Idle, RobotState::Idle},
        {"a robot with 10 wood", false, 2, 10, RobotState::GoToWarehouse, RobotState::Idle},
        {"a robot with an empty pocket still stops going there", false, 2, 0, RobotState::GoToWarehouse, RobotState::Idle},
        {"a robot not heading there keeps its state", false, 4, 2, RobotState::Gather, RobotState::Gather},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PocketController& pocket = c.byHero ? *hero->GetPocket() : *robot->GetPocket();
        if (c.count > 0) pocket.LoadItem(c.resID, c.count);
        if (!c.byHero) robot->state = c.robotBefore;
        // The ledger carries over between cases, entry 2 for example gaining 10 from the robot's
        // wood, so each case checks the difference and not a total.
        const int before = ledger.GetResource(c.resID);
        if (c.byHero) {
            hero->transform().SetPosition(detector->transform().position());
        } else {
            // The robot's delivery is a direct call, and its state is checked before any frame
            // runs, so the result is that of the request alone and not of the robot's later
            // behaviour.
            detector->StockRequest(*robot->gameObject().GetComponent<Collider>());
            EXPECT_EQ(robot->state, c.robotAfter);
        }
        // For the hero these frames do two jobs: the walk-in is noticed during them, and the pulse
        // it starts is measured. The ledger must therefore be read after this line.
        const float tallest = tallestWithin(20);
        EXPECT_EQ(ledger.GetResource(c.resID), before + c.count);
        EXPECT_EQ(pocket.state, PocketState::Empty);
        EXPECT_EQ(TextOf(pocket), c.byHero ? "0/5" : "0/10");
        EXPECT_NEAR(tallest, c.count > 0 ? 1.3f : 1.0f, 0.03f);
        // The hero has to leave for the next visit to count as an entry. The 20 frames let the
        // pulse die down; otherwise the empty-pocket case, which expects a height of 1, would
        // still see the previous delivery's swelling.
        hero->transform().SetPosition(Vec3(0.0f));
        frames(20);
    }

    // A delivery past the top wraps the counter round to negative, as a 32-bit register does.
    ledger.SetResource(2, std::numeric_limits<int>::max() - 4);
    robot->GetPocket()->LoadItem(2, 10);
    detector->StockRequest(*robot->gameObject().GetComponent<Collider>());
    // The counter stood at 2147483643; adding 10 gives 2147483653, and less 2^32 that is
    // -2147483643, which is the minimum plus 5.
    EXPECT_EQ(ledger.GetResource(2), std::numeric_limits<int>::min() + 5);

    // A carrier's own trigger volume at the door delivers nothing.
    robot->GetPocket()->LoadItem(2, 1);
    Collider* body = robot->gameObject().GetComponent<Collider>();
    body->isTrigger = true;
    detector->StockRequest(*body);
    EXPECT_EQ(robot->GetPocket()->itemNum, 1);
}

TEST_F(WarehouseTest, TheEndlessYieldBonusMultipliesByWholeHundredsAndGamblesOnTheRest) {
    struct Case {
        const char* what;
        bool endless;
        int bonus;
        // The rest below a whole hundred is a chance, so a case lists every result that may occur.
        // With 250, the two whole hundreds give 4 * 3 = 12, and the remaining 50 decides whether
        // another 4 is added, making 16.
        std::set<int> outcomes;  // of a delivery of 4
    };
    const Case cases[] = {
        {"standard mode ignores the bonus", false, 250, {4}},
        {"endless without bonus", true, 0, {4}},
        {"150 percent: twice, or three times", true, 150, {8, 12}},
        {"250 percent: three times, or four times", true, 250, {12, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gm().isInEndless = c.endless;
        gm().saveManager()->globalUpgradeENDLESS[11] = c.bonus;
        // Seeding again for each case makes its draws repeatable and independent of how many the
        // earlier cases used.
        Random::Seed(7);
        std::set<int> seen;
        for (int i = 0; i < 100; ++i) seen.insert(detector->ResIncrease(4));
        // Equality of the sets demands both things: no result outside the list, and each listed
        // result seen at least once in the 100 draws.
        EXPECT_EQ(seen, c.outcomes);
    }
    // A yield past the top wraps: 1000 times 20000001 is 20000001000, less four times 2^32.
    gm().isInEndless = true;
    gm().saveManager()->globalUpgradeENDLESS[11] = 2000000000;
    // The bonus is a whole number of hundreds, so nothing is left to chance and one call is
    // enough. Five times 2^32 is 21474836480, which gives -1474835480; taking off only four would
    // leave 2820131816, still above the largest int.
    EXPECT_EQ(detector->ResIncrease(1000), 20000001000LL - 5 * (1LL << 32));
}

// Adds four robots to the warehouse scene and calls the shelter directly, so the tests control the
// moment each robot goes in without waiting for it to walk.
class WarehouseShelterTest : public WarehouseTest {
protected:
    WarehouseShelterTest() {
        // The robots are scaled to 1.5 and not 1, so a robot let out at its own size can be told
        // from one merely reset to the default.
        for (int i = 0; i < 4; ++i) robots.push_back(MakeRobot("Robot" + std::to_string(i), Vec3(1.5f)));
        frames(1);
    }
    // Sheltering shows in three places at once: the state, a scale of zero and a disabled
    // NavAgent. All three must agree.
    bool inside(const RobotController* r) const {
        return r->state == RobotState::Stationed && r->transform().localScale() == Vec3(0.0f) &&
               !r->gameObject().GetComponent<NavAgent>()->enabled();
    }
    // Stricter than the opposite of inside(): the size must be exactly restored, the agent running
    // again and the call-back flag cleared. A robot only partly restored fails both checks.
    bool out(const RobotController* r) const {
        return r->state != RobotState::Stationed && r->transform().localScale() == Vec3(1.5f) && !r->isNeedStation &&
               r->gameObject().GetComponent<NavAgent>()->enabled();
    }
    // The flag is raised first, as the manager's call-back does, and then the robot is handed to
    // the detector as if it had arrived.
    void shelter(RobotController* r) {
        r->isNeedStation = true;
        detector->CatchRobot(&r->gameObject());
    }
    // Starting the routine runs it up to its first wait, so the first robot is out when this
    // returns, with no frame in between.
    void release() { detector->StartRoutine(detector->ReleaseRobot()); }
    int outCount() const { return static_cast<int>(std::count_if(robots.begin(), robots.end(), [&](auto* r) { return out(r); })); }

    std::vector<RobotController*> robots;
};

TEST_F(WarehouseShelterTest, SheltersEveryRobotAndLetsThemOutOneEveryFourTenths) {
    for (RobotController* r : robots) {
        // Checked before each of the four catches, so the message must come with the last robot
        // and not earlier.
        EXPECT_FALSE(log.contains("所有Robot已捕获"));
        shelter(r);
        EXPECT_TRUE(inside(r));
    }
    EXPECT_TRUE(log.contains("所有Robot已捕获"));
    EXPECT_EQ(detector->oriScl, Vec3(1.5f));

    release();
    // The robots come out at 0, 0.4, 0.8 and 1.2 seconds. The count is checked before each wait,
    // so the first pass sees the one let out immediately.
    for (int expected = 1; expected <= 4; ++expected) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(outCount(), expected);
        // Also fixes the order: the robots leave in the order in which they were caught.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out(robots[i]), i < expected);
        seconds(0.4);
    }
    EXPECT_TRUE(detector->hidedRobot.empty());
}

TEST_F(WarehouseShelterTest, ARobotCaughtDuringAReleaseStaysInsideForTheNextOne) {
    RobotController* a = robots[0];
    RobotController* b = robots[1];
    RobotController* late = robots[2];
    shelter(a);
    shelter(b);
    release();
    EXPECT_TRUE(out(a));
    seconds(0.1);
    shelter(late);  // a new call-back while the release runs
    seconds(0.1);
    shelter(a);     // and one just let out walks back in
    // This brings the time since the release to 0.5 seconds, just past the 0.4 at which b is due.
    seconds(0.3);
    EXPECT_TRUE(out(b));
    // Had the running release taken in the newcomers, they would have followed at 0.8 and 1.2
    // seconds. At 1.5 both must still be inside.
    seconds(1.0);  // the release is over
    EXPECT_TRUE(inside(late));
    EXPECT_TRUE(inside(a));
    ASSERT_EQ(detector->hidedRobot.size(), 2u);

    // The next release follows the order of the latest catches, so late comes out before a,
    // although a was sheltered first at the start.
    release();
    EXPECT_TRUE(out(late));
    EXPECT_TRUE(inside(a));
    seconds(0.4);
    EXPECT_TRUE(out(a));
    EXPECT_TRUE(detector->hidedRobot.empty());
}

TEST_F(WarehouseTest, ALoosePieceIsListedUntilItFallsOffTheIsland) {
    // Rests just above the height where pieces are removed, while the other is moved to -10.1,
    // just below it; together they pin the limit between the two.
    GameObject* kept = looseItem(3, Vec3(0, -9.9f, 0));
    Ref<GameObject> falling = looseItem(3, Vec3(2, 0, 0));
    frames(1);
    EXPECT_TRUE(listed(kept, 3));
    EXPECT_TRUE(listed(falling.get(), 3));
    falling->transform().SetPosition(Vec3(2, -10.1f, 0));
    seconds(0.5);
    EXPECT_FALSE(falling.alive());
    // The removed piece must leave no dead entry behind, so the count is checked as well as the
    // object.
    EXPECT_EQ(gm().ownerlessReses[3].size(), 1u);
    seconds(1.0);
    EXPECT_TRUE(listed(kept, 3));

    Ref<GameObject> belowAtOnce = looseItem(2, Vec3(0, -11, 0));
    frames(1);
    EXPECT_FALSE(belowAtOnce.alive());
    EXPECT_TRUE(gm().ownerlessReses[2].empty());
}

TEST_F(WarehouseTest, AReservedPieceIsHiddenFromRobotsForThirtySeconds) {
    GameObject* piece = looseItem(4, Vec3(0, 0, 0));
    frames(1);
    auto* item = piece->GetComponent<OwnerlessItemController>();
    item->Reserve();
    EXPECT_TRUE(item->isReserved);
    EXPECT_FALSE(listed(piece, 4));
    seconds(29.9);
    EXPECT_FALSE(listed(piece, 4));
    // 30.1 seconds have now passed since the reservation, the check before having been made at
    // 29.9.
    seconds(0.2);
    EXPECT_FALSE(item->isReserved);
    // A size of 1 shows that the piece came back once and was not listed twice.
    EXPECT_EQ(gm().ownerlessReses[4].size(), 1u);

    item->Reserve();
    Destroy(piece);  // picked up while reserved: never listed again
    seconds(31);
    EXPECT_TRUE(gm().ownerlessReses[4].empty());
}

TEST_F(WarehouseTest, ThePickUpDetectorOffersPiecesToItsCarrier) {
    // Forty units from the warehouse, so the hero cannot deliver by standing in it.
    PlayerController* hero = MakeHero(Vec3(-20, 0, 0));
    GameObject* heroReach = make("PickUp", &hero->gameObject());
    heroReach->AddComponent<SphereCollider>()->isTrigger = true;
    heroReach->GetComponent<SphereCollider>()->radius = 2.0f;
    heroReach->AddComponent<OwnerlessItemDetector>()->mainPlayer = &hero->gameObject();
    RobotController* robot = MakeRobot("Robot", Vec3(1.0f), ResType::Stone);
    // The two carriers are 20 apart and each reaches 2, so a piece laid beside one is out of the
    // other's reach.
    robot->transform().SetPosition(Vec3(-20, 0, 20));
    GameObject* robotReach = make("PickUp", &robot->gameObject());
    robotReach->AddComponent<SphereCollider>()->isTrigger = true;
    robotReach->GetComponent<SphereCollider>()->radius = 2.0f;
    robotReach->AddComponent<OwnerlessItemDetector>()->robot = &robot->gameObject();
    frames(1);

    struct Case {
        const char* what;
        bool fighting, upgrade2;
        bool toRobot;
        bool taken;
    };
    const Case cases[] = {
        {"the hero at work", false, false, false, true},
        {"the hero in fight mode", true, false, false, false},
        {"the hero in fight mode with global upgrade 2", true, true, false, true},
        {"a robot, fight mode or not", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gm().isPlayerFight = c.fighting;
        gm().saveManager()->globalUpgrade[2] = c.upgrade2;
        PocketController& pocket = c.toRobot ? *robot->GetPocket() : *hero->GetPocket();
        pocket.ClearPocket();
        const Vec3 carrier = c.toRobot ? robot->transform().position() : hero->transform().position();
        // 1.5 away is inside the reach of 2, so the piece is offered without the carrier moving.
        GameObject* piece = looseItem(3, carrier + Vec3(1.5f, 0, 0));
        const int stored = ledger.GetResource(3);
        frames(3);
        // With global upgrade 2 the hero's piece goes on to the warehouse at once.
        EXPECT_EQ(pocket.itemNum + ledger.GetResource(3) - stored, c.taken ? 1 : 0);
        EXPECT_EQ(piece->tag, c.taken ? "Waste" : "Untagged");
        // A refused piece would still lie there for the next case, where the same hero may take it
        // and spoil the count, so it is removed and a frame is run.
        Destroy(piece);
        frames(1);
    }
}

TEST_F(WarehouseTest, TheNameShowsWhileTheHeroIsInside) {
    PlayerController* hero = MakeHero(Vec3(0.0f));
    auto* warehouse = detector->gameObject().parent()->GetComponent<WarehouseController>();
    GameObject* name = warehouse->nameGo.get();
    frames(2);
    EXPECT_FALSE(name->activeSelf());
    // Off the centre by 2 on both axes, so the label depends on being within the area and not on
    // standing at its middle.
    hero->transform().SetPosition(Vec3(22, 0, 2));
    frames(2);
    EXPECT_TRUE(name->activeSelf());
    hero->transform().SetPosition(Vec3(0.0f));
    frames(2);
    EXPECT_FALSE(name->activeSelf());
    EXPECT_EQ(warehouse->GetEntryPos(), Vec3(20, 0, -3));
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// The manager's level-wide robot actions reach the registered robots, their pockets and the
// warehouse's shelter.
class ManagerRobotTest : public ::testing::Test, public GatherFixture {};

// Follows one robot that has reached the shelter and one that has not through the same call-back.
// No frame runs after the first, so the arrival is made by hand with CatchRobot and each effect
// belongs to the call just before it.
TEST_F(ManagerRobotTest, CallBackReleaseAndPocketSizesReachEveryRobot) {
    StockDetector* shelter = MakeWarehouse(Vec3(20, 0, 20));
    RobotController* inside = MakeRobot("Inside");
    RobotController* outside = MakeRobot("Outside");
    PlayerController* hero = MakeHero(Vec3(-20, 0, -20));
    frames(1);

    gm().SetRobotPocketSize(14);
    gm().SetPlayerPocketSize(7);
    EXPECT_EQ(inside->GetPocket()->itemNumMAX, 14);
    EXPECT_EQ(outside->GetPocket()->itemNumMAX, 14);
    EXPECT_EQ(hero->GetPocket()->itemNumMAX, 7);

    gm().CallbackRobot();
    EXPECT_TRUE(inside->isNeedStation && outside->isNeedStation);
    shelter->CatchRobot(&inside->gameObject());
    gm().ReleaseRobot();
    EXPECT_FALSE(outside->isNeedStation);  // not inside yet: just called off
    EXPECT_EQ(inside->state, RobotState::Idle);  // the first comes out at once
    EXPECT_FALSE(inside->isNeedStation);
    EXPECT_TRUE(shelter->hidedRobot.empty());
    gm().ReleaseRobot();  // nothing called back since: nothing happens
    EXPECT_FALSE(gm().isStationed);
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// A selling post buys the stored counter of its kind and the matching pieces the hero carries.
class SellingPostPocketTest : public ::testing::Test, public GatherFixture {
protected:
    // The post stands at the origin with a trigger box 2 wide. The tests keep the hero at z = -10,
    // outside it, until the ledger and pocket are set, then move the hero in to start the sale.
    StoreController& StonePost() {
        GameObject* spot = make("Post");
        auto* box = spot->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = Vec3(2, 2, 2);
        spot->AddComponent<EmphasizeAnimator>();
        auto* post = spot->AddComponent<StoreController>();
        post->thisType = ResType::Stone;
        return *post;
    }
};

TEST_F(SellingPostPocketTest, StoredStoneAndCarriedStoneAreSoldTogether) {
    StonePost();
    PlayerController* hero = MakeHero(Vec3(0, 0, -10));
    frames(1);
    ledger.SetResource(3, 7);
    hero->GetPocket()->LoadItem(3, 3);
    hero->transform().SetPosition(Vec3(0, 0, 0));
    frames(3);
    EXPECT_EQ(ledger.GetResource(3), 0);
    // Seven stored and three carried make 10 stones, sold at 4 each, on top of the 5 money the
    // level starts with.
    EXPECT_EQ(ledger.GetResource(1), 5 + 40);
    EXPECT_EQ(hero->GetPocket()->itemNum, 0);
    EXPECT_EQ(hero->GetPocket()->state, PocketState::Empty);
}

// Money past the top wraps round to negative, as a 32-bit register does, and reads "(T_T)".
TEST_F(SellingPostPocketTest, ASalePastTheTopWrapsTheMoneyNegative) {
    constexpr int kTop = std::numeric_limits<int>::max();
    constexpr int kBottom = std::numeric_limits<int>::min();
    struct Case {
        const char* what;
        int stored, carried, moneyBefore;
        // Wide enough to work out the third case: 600000000 stones at 4 make 2400000000, more than
        // an int holds, and 5 more less 2^32 is -1894967291. In the first case 7 stones bring 28,
        // so money 20 below the top ends 8 past it, at the minimum plus 7.
        long long moneyAfter;
    };
    const Case cases[] = {
        {"stored stone onto money near the top", 7, 0, kTop - 20, kBottom + 7},
        {"carried stone onto money near the top", 0, 3, kTop - 2, kBottom + 9},
        {"stored stone worth more than the top", 600000000, 0, 5, 5 + 2400000000LL - (1LL << 32)},
    };
    StonePost();
    PlayerController* hero = MakeHero(Vec3(0, 0, -10));
    frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ledger.SetResource(1, c.moneyBefore);
        ledger.SetResource(3, c.stored);
        if (c.carried > 0) hero->GetPocket()->LoadItem(3, c.carried);
        hero->transform().SetPosition(Vec3(0, 0, 0));
        frames(3);
        EXPECT_EQ(ledger.GetResource(1), c.moneyAfter);
        EXPECT_EQ(ledger.moneyGo->GetComponentInChildren<Text>(true)->text, "(T_T)");
        // The hero steps out so that the next case begins with a fresh entry.
        hero->transform().SetPosition(Vec3(0, 0, -10));
        frames(3);
    }
}

TEST_F(SellingPostPocketTest, NothingStoredAndAnotherKindCarriedSellsNothing) {
    StoreController& post = StonePost();
    PlayerController* hero = MakeHero(Vec3(0, 0, -10));
    frames(1);
    hero->GetPocket()->LoadItem(2, 4);
    hero->transform().SetPosition(Vec3(0, 0, 0));
    frames(3);
    EXPECT_EQ(ledger.GetResource(1), 5);
    EXPECT_EQ(hero->GetPocket()->itemNum, 4);
    // No sale also means no animation: the post's animator has been given nothing to play.
    EXPECT_TRUE(post.gameObject().GetComponent<EmphasizeAnimator>()->rate.empty());
    EXPECT_FALSE(post.gameObject().GetComponent<EmphasizeAnimator>()->isPlaying);
}

}  // namespace
}  // namespace qv::test
