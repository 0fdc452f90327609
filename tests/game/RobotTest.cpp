// Worker robots on the real island, made from their template by the console as a script would:
// idling, delivering, the chance of going for loose pieces, freeing points, the speed bonus, the
// pocket shown near the hero, sheltering in the warehouse and coming out, giving up when stuck,
// and three robots gathering for three minutes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/ResourceManager.h"
#include "game/GameFixture.h"
#include "host/core/Random.h"
#include "host/navigation/NavAgent.h"
#include "world/PocketController.h"
#include "world/ResPointController.h"
#include "world/RobotController.h"
#include "world/Warehouse.h"

namespace qv::test {
namespace {

// Drives worker robots through the island scene and checks which states they pass through, what
// they carry and what reaches the ledger. Robots and pieces are spawned by console commands whose
// replies carry the new object's path, and the tests work on what they find there. Time moves only
// when a test runs frames: one helper advances until a condition holds, another records the state
// changes on the way for comparison with the wanted order. Robots share the scene's points, piece
// lists and warehouse, so several tests first take the trees out of play or destroy their robots
// between cases.
constexpr const char* kMainChunk = "Island/Chunk_0_0/RealPart/";

class RobotIslandTest : public ::testing::Test, public IslandFixture {
protected:
    void expect(const std::string& line, const std::string& answer) { EXPECT_EQ(run(line), answer) << line; }
    // Writes a position the way the spawn command takes it: Vec3(-0.6f, 0, 1) becomes "-0.6 0 1".
    // %g rounds to six significant digits, which hides the float's tail.
    static std::string At(Vec3 p) {
        char xyz[64];
        std::snprintf(xyz, sizeof xyz, "%g %g %g", p.x, p.y, p.z);
        return xyz;
    }
    // The template made where a worker menu would make it, its resource set before its first frame.
    RobotController* Spawn(const std::string& kind, Vec3 at) {
        // The reply is "ok " followed by the path of the spawned root, so substr(3) leaves the
        // path. The robot itself is the child named Robot, which is why tests clean up by
        // destroying its parent.
        const std::string answer = run("spawn WorkerRobot " + At(at));
        EXPECT_TRUE(answer.starts_with("ok ")) << answer;
        const std::string path = answer.substr(3) + "/Robot";
        expect("set " + path + " RobotController.robotType " + kind, "ok");
        return engine.FindByPath(path)->GetComponent<RobotController>();
    }
    GameObject* Piece(const std::string& kind, Vec3 at) {
        const std::string answer = run("spawn " + kind + "Piece " + At(at));
        return engine.FindByPath(answer.substr(3));
    }
    ResPointController* Point(const std::string& name) {
        return engine.FindByPath(std::string(kMainChunk) + name)->GetComponent<ResPointController>();
    }
    // Growing points are not available for cutting, so wood robots are left with only loose pieces
    // and deliveries to think about.
    void TakeEveryTree() {
        for (const char* tree : {"Tree_1", "Tree_2", "Tree_3"}) Point(tree)->SetState(ResPointState::Growing);
    }
    // Resource ids are the ledger's: 2 wood, 3 stone, 4 crystal.
    int Stored(int resID) { return engine.FindByPath("GameManager")->GetComponent<ResourceManager>()->GetResource(resID); }
    StockDetector& Detector() {
        return *engine.FindByPath(std::string(kMainChunk) + "Warehouse/StockDetector")->GetComponent<StockDetector>();
    }
    Vec3 Entry() { return engine.FindByPath(std::string(kMainChunk) + "Warehouse")->GetComponent<WarehouseController>()->GetEntryPos(); }
    // Frame by frame until `done` holds; false if it did not within `timeout` seconds.
    bool Until(const std::function<bool()>& done, double timeout) {
        // The condition is tested before each frame, so one that already holds costs no time, and
        // once more after the last frame.
        for (int i = 0; i < static_cast<int>(timeout / kFrame); ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    // The states a robot goes through, each once per stay, until `done` holds.
    std::vector<RobotState> Trace(const RobotController& robot, const std::function<bool()>& done, double timeout) {
        // The record is made inside the condition that Until calls between frames. The new state
        // is noted before `done` is asked, so the state that ends the wait is included; a state
        // entered and left within a single frame is not seen. Returning to an earlier state adds
        // it again, as in Idle, Sleep, Idle.
        std::vector<RobotState> seen{robot.state};
        Until([&] {
            if (robot.state != seen.back()) seen.push_back(robot.state);
            return done();
        }, timeout);
        return seen;
    }
    // Being Stationed is not enough: the scale must also be exactly zero, so a robot that still
    // has any size does not count as inside.
    static bool Inside(const RobotController& r) { return r.state == RobotState::Stationed && r.transform().localScale() == Vec3(0.0f); }
};

TEST_F(RobotIslandTest, WithNothingToDoAnEmptyRobotAlternatesIdleAndHalfASecondOfSleep) {
    struct Case {
        const char* what;
        const char* kind;
        bool treesTaken;  // one reserved, one being cut, one regrowing
    };
    const Case cases[] = {
        {"a stone robot on land without rocks", "Stone", false},
        {"a wood robot whose trees are all taken", "Wood", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The three trees are made unavailable in three different ways, to show that a robot
        // passes over all of them and not just the regrowing ones.
        if (c.treesTaken) {
            Point("Tree_1")->SetState(ResPointState::Reserved);
            Point("Tree_2")->RequestToCut();
            Point("Tree_3")->SetState(ResPointState::Growing);
        }
        RobotController* robot = Spawn(c.kind, Vec3(-0.6f, 0, -0.6f));
        frames(1);
        std::vector<std::pair<RobotState, int>> stays;  // state, frames
        // Counts how many frames each stay lasts. One idle frame and about 30 of sleep make a
        // round of 31, so 180 frames hold nearly six rounds, comfortably above the eight stays
        // asked for below.
        for (int i = 0; i < 180; ++i) {
            if (stays.empty() || stays.back().first != robot->state) stays.push_back({robot->state, 0});
            ++stays.back().second;
            frames(1);
        }
        ASSERT_GE(stays.size(), 8u);
        for (std::size_t i = 1; i + 1 < stays.size(); ++i) {  // the first and last are cut short
            const auto [state, length] = stays[i];
            if (state == RobotState::Idle) {
                EXPECT_EQ(length, 1);
            } else {
                EXPECT_EQ(state, RobotState::Sleep);
                EXPECT_NEAR(length, 30, 1);
            }
        }
        // Having found nothing, the robot must not keep hold of a point either.
        EXPECT_FALSE(robot->target.alive());
        EXPECT_EQ(robot->GetPocket()->state, PocketState::Empty);
    }
}

TEST_F(RobotIslandTest, ARobotCarryingPiecesWithNothingToDoDeliversThem) {
    RobotController* robot = Spawn("Stone", Vec3(-0.6f, 0, 1.0f));
    frames(1);
    // Loaded while the robot is asleep, so the trace starts with Sleep and the load is acted on
    // only at the next Idle. The final Idle in the expected list shows that storing the pieces and
    // leaving GoToWarehouse fall in the same frame.
    robot->GetPocket()->LoadItem(3, 3);
    const std::vector<RobotState> seen = Trace(*robot, [&] { return Stored(3) == 3; }, 10.0);
    EXPECT_EQ(Stored(3), 3);
    EXPECT_EQ(robot->GetPocket()->state, PocketState::Empty);
    EXPECT_EQ(seen, (std::vector<RobotState>{RobotState::Sleep, RobotState::Idle, RobotState::GoToWarehouse, RobotState::Idle}));
}

// The chance of going for loose pieces is (C - 1) / (C + T), T being 10 for an idle robot and 50
// for a cutting one: never for a single piece.
TEST_F(RobotIslandTest, TheChanceOfGoingForLoosePiecesGrowsWithTheirNumber) {
    // No frame is run in this test, so a bare object with the controller is enough; the decision
    // is called directly.
    auto* robot = make("Probe")->AddComponent<RobotController>();
    robot->resID = 2;
    struct Case {
        int pieces;
        bool cutting;
        double chance;
    };
    // With no pieces the formula gives -1 / 10, which must also come out as never. Eleven pieces
    // give 10 / 21, about 0.48, when idle and 10 / 61, about 0.16, when cutting.
    const Case cases[] = {{0, false, 0.0}, {1, false, 0.0}, {1, true, 0.0}, {11, false, 10.0 / 21}, {11, true, 10.0 / 61}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pieces) + (c.cutting ? " pieces, cutting" : " pieces, idle"));
        // The list holds the probe itself over and over, since only its length enters the chance.
        gm().ownerlessReses[2].assign(static_cast<std::size_t>(c.pieces), Ref<GameObject>(&robot->gameObject()));
        // A fixed seed makes the count repeatable. Over 4000 draws the standard error is at most
        // about 0.008, so 0.025 leaves roughly three of them.
        Random::Seed(11);
        int yes = 0;
        for (int i = 0; i < 4000; ++i) yes += robot->IsNeedToGather(c.cutting) ? 1 : 0;
        if (c.chance == 0.0) EXPECT_EQ(yes, 0);
        else EXPECT_NEAR(yes / 4000.0, c.chance, 0.025);
    }
    gm().ownerlessReses[2].clear();
}

TEST_F(RobotIslandTest, ASingleLoosePieceIsNeverChasedButTakenWhenPassingOverIt) {
    TakeEveryTree();
    const Vec3 from(-0.5f, 0, -1.9f);
    RobotController* robot = Spawn("Wood", from);
    Ref<GameObject> aside = Piece("Wood", Vec3(-1.3f, 0.2f, 0.6f));
    // The condition never holds, so this simply records ten seconds of idling.
    const std::vector<RobotState> idling = Trace(*robot, [] { return false; }, 10.0);
    EXPECT_EQ(std::count(idling.begin(), idling.end(), RobotState::Gather), 0);
    EXPECT_FALSE(aside->GetComponent<OwnerlessItemController>()->isReserved);
    // Taken away so that it cannot add to the load counted in the second half.
    Destroy(aside.get());

    // Carrying three, it sets off for the warehouse over a piece lying on its way.
    frames(1);
    // Placed 0.9 along the straight line from the robot's spot to the warehouse entry. This relies
    // on the robot not having moved while idling. Three carried and one picked up in passing make
    // the four stored, and the absence of Gather shows that the piece was never a goal.
    Ref<GameObject> onTheWay = Piece("Wood", from + glm::normalize(Entry() - from) * 0.9f + Vec3(0, 0.2f, 0));
    robot->GetPocket()->LoadItem(2, 3);
    const std::vector<RobotState> delivering = Trace(*robot, [&] { return Stored(2) > 0; }, 10.0);
    EXPECT_FALSE(onTheWay.alive());
    EXPECT_EQ(Stored(2), 4);
    EXPECT_EQ(std::count(delivering.begin(), delivering.end(), RobotState::Gather), 0);
}

// Samples from the listed pieces; a piece 100 or more away is never taken, a chosen one is reserved.
TEST_F(RobotIslandTest, APieceChosenIsReservedAndOneTooFarIsNeverChosen) {
    auto* robot = make("Probe")->AddComponent<RobotController>();
    robot->resID = 3;
    // The two distances lie on either side of the limit of 100, measured from a probe left at its
    // starting position. SelectResPiece takes a lone piece readily; the rule against chasing
    // single pieces sits in IsNeedToGather.
    for (float distance : {99.0f, 101.0f}) {
        SCOPED_TRACE(distance);
        GameObject* piece = make("Far");
        piece->transform().SetPosition(Vec3(distance, 0, 0));
        auto* item = piece->AddComponent<OwnerlessItemController>();
        item->resID = 3;
        gm().ownerlessReses[3] = {piece};
        GameObject* chosen = robot->SelectResPiece();
        const bool taken = distance < 100.0f;
        EXPECT_EQ(chosen, taken ? piece : nullptr);
        EXPECT_EQ(item->isReserved, taken);
        // A chosen piece also leaves the list, so no other robot can pick it; a refused one stays
        // listed.
        EXPECT_EQ(gm().ownerlessReses[3].empty(), taken);
    }
    gm().ownerlessReses[3].clear();
}

// A piece in reach of two carriers at once goes to one of them, once, and is pulled in.
TEST_F(RobotIslandTest, APieceTouchedByTwoCarriersIsTakenOnce) {
    TakeEveryTree();
    const Vec3 hero = engine.FindByPath("MainPlayer")->transform().position();
    struct Case {
        const char* what;
        bool withHero;
        Vec3 robotAt, otherAt;
    };
    // The piece is put at the midpoint, 0.4 from each of the two robots and 0.45 from robot and
    // hero, so neither carrier is favoured by distance.
    const Case cases[] = {
        {"two robots", false, Vec3(-1.0f, 0, -0.7f), Vec3(-0.2f, 0, -0.7f)},
        {"a robot and the hero", true, hero + Vec3(-0.9f, 0, 0), hero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RobotController* robot = Spawn("Wood", c.robotAt);
        PocketController* other = c.withHero ? engine.FindByPath("MainPlayer/PocketCanvas")->GetComponent<PocketController>()
                                             : Spawn("Wood", c.otherAt)->GetPocket();
        frames(2);
        Ref<GameObject> piece = Piece("Wood", (c.robotAt + c.otherAt) * 0.5f + Vec3(0, 0.3f, 0));
        seconds(1.0);
        // The sum shows that exactly one carrier got it: 0 would mean a lost piece and 2 one
        // counted twice.
        EXPECT_EQ(robot->GetPocket()->itemNum + other->itemNum, 1);
        EXPECT_FALSE(piece.alive());
        Destroy(robot->gameObject().parent());
        // A pocket knows its robot through followTarget, whose parent is the spawned root. The
        // hero's pocket must be left alone.
        if (!c.withHero) Destroy(other->followTarget->parent());
        frames(1);
    }
}

TEST_F(RobotIslandTest, APocketFillingOnTheWayOrWhileCuttingFreesThePointAtOnce) {
    struct Case {
        const char* what;
        RobotState when;
        ResPointState pointThen;
    };
    const Case cases[] = {
        {"walking to its point", RobotState::GoToResource, ResPointState::Reserved},
        {"cutting it", RobotState::AttackResource, ResPointState::Cutting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RobotController* robot = Spawn("Wood", Vec3(0.6f, 0, 1.0f));
        ASSERT_TRUE(Until([&] { return robot->state == c.when; }, 10.0));
        // Fetched beforehand, because the robot drops its target as soon as the pocket fills.
        auto* point = robot->target->GetComponent<ResPointController>();
        EXPECT_EQ(point->state, c.pointThen);
        // Ten pieces fill the pocket. No frame runs before the checks, so freeing the point,
        // changing state and dropping the target must all happen inside this call.
        robot->GetPocket()->LoadItem(2, 10);
        EXPECT_EQ(point->state, ResPointState::Idle);
        EXPECT_EQ(robot->state, RobotState::GoToWarehouse);
        EXPECT_FALSE(robot->target.alive());
        Destroy(robot->gameObject().parent());
        frames(1);
    }
}

TEST_F(RobotIslandTest, TheSpeedBonusScalesSpeedTurningAndAccelerationOfEveryRobot) {
    const NavAgent& first = *Spawn("Stone", Vec3(-0.6f, 0, 1.0f))->agent;
    frames(1);
    // Read after the first frame and before any bonus, as the base for all the expected values.
    const std::array<float, 3> built{first.speed, first.angularSpeed, first.acceleration};
    EXPECT_GT(built[0], 0.0f);
    auto agentValues = [](const NavAgent& a) { return std::array<float, 3>{a.speed, a.angularSpeed, a.acceleration}; };
    // A bonus of 50 means a factor of 1.5. Giving it twice must still yield 1.5 and not 2.25, and
    // 0 must bring back the built values exactly.
    for (int bonus : {50, 50, 0, 50}) {  // from the values as built, never compounding
        SCOPED_TRACE(bonus);
        expect("call GameManagerGO GameManager.SetRobotSpeedBuff " + std::to_string(bonus), "ok");
        const float factor = 1.0f + bonus / 100.0f;
        EXPECT_EQ(agentValues(first), (std::array<float, 3>{built[0] * factor, built[1] * factor, built[2] * factor}));
    }
    // A robot made while the bonus is in force has to pick it up by itself.
    const NavAgent& later = *Spawn("Stone", Vec3(-0.6f, 0, -0.6f))->agent;
    frames(1);
    EXPECT_EQ(agentValues(later), agentValues(first));
}

TEST_F(RobotIslandTest, ThePocketShowsOnlyWhileTheHeroStandsClose) {
    RobotController* robot = Spawn("Stone", Vec3(-1.3f, 0, 0.4f));  // nothing to do: it stays put
    frames(1);
    GameObject* hero = engine.FindByPath("MainPlayer");
    struct Case {
        float distance;
        bool inside;
        bool shown;
    };
    // The limit lies between 1.7 and 1.8. The third row checks that the pocket comes back after
    // being hidden, and the last that a stationed robot hides it even at 1.7. That row comes last
    // because the state is not reset inside the loop.
    const Case cases[] = {{1.7f, false, true}, {1.8f, false, false}, {1.7f, false, true}, {1.7f, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + (c.inside ? " inside" : ""));
        if (c.inside) robot->SetRobotState(RobotState::Stationed);
        const Vec3 at = robot->transform().position();
        // Only x and z follow the robot; the hero keeps his own height.
        hero->transform().SetPosition(Vec3(at.x + c.distance, hero->transform().position().y, at.z));
        frames(10);
        EXPECT_EQ(robot->isPocketHide, !c.shown);
        EXPECT_EQ(robot->GetPocket()->isVisable, c.shown);
    }
    robot->SetRobotState(RobotState::Idle);
    hero->transform().SetPosition(robot->transform().position() + Vec3(1.0f, 0, 0));
    robot->GetPocket()->LoadItem(3, 1);  // what it holds springs open over its head
    frames(30);
    EXPECT_EQ(robot->GetPocket()->transform().localScale(), robot->GetPocket()->oriScale);
}

TEST_F(RobotIslandTest, AskedToShelterWhileCuttingItDeliversGathersThenWalksIn) {
    RobotController* robot = Spawn("Wood", Vec3(0.6f, 0, 1.0f));
    // Two pieces in the pocket leave it short of full, so the coming walk to the warehouse is due
    // to the request and not to a full load.
    ASSERT_TRUE(Until([&] { return robot->state == RobotState::AttackResource && robot->GetPocket()->itemNum == 2; }, 10.0));
    const std::vector<Ref<GameObject>> loose{Piece("Wood", Vec3(-1.2f, 0.2f, -0.5f)), Piece("Wood", Vec3(-0.6f, 0.2f, -1.5f))};
    frames(1);
    expect("call GameManagerGO GameManager.CallbackRobot", "ok");
    // Holds the stored wood at the moment PreStationed is first seen, with -1 meaning not yet. A
    // value above zero then proves that the delivery came before the turn to shelter.
    int storedOnTurning = -1;
    const std::vector<RobotState> seen = Trace(*robot, [&] {
        if (robot->state == RobotState::PreStationed && storedOnTurning < 0) storedOnTurning = Stored(2);
        return robot->state == RobotState::Stationed;
    }, 30.0);
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[1], RobotState::GoToWarehouse);  // the next blow sends it to deliver first
    EXPECT_GT(storedOnTurning, 0);
    const auto gathering = std::find(seen.begin(), seen.end(), RobotState::Gather);
    EXPECT_NE(gathering, seen.end());
    // Gathering has to follow PreStationed: the robot clears up loose pieces as part of going in,
    // not on its earlier delivery.
    EXPECT_LT(std::find(seen.begin(), seen.end(), RobotState::PreStationed), gathering);
    for (const Ref<GameObject>& piece : loose) EXPECT_FALSE(piece.alive());
    EXPECT_TRUE(Inside(*robot));
    EXPECT_EQ(Detector().hidedRobot, (std::vector<Ref<GameObject>>{&robot->gameObject()}));
    EXPECT_GE(robot->GetPocket()->itemNum, 2);  // what it gathered goes in with it
}

// The blow that uses a point up sends the robot to sleep for 1.5 s; a shelter request pending
// then still sends it to deliver at once.
TEST_F(RobotIslandTest, TheBlowThatUsesThePointUpSleepsItUnlessItMustShelter) {
    struct Case {
        const char* what;
        bool shelter;
        RobotState afterBlow;
    };
    const Case cases[] = {{"no request", false, RobotState::Sleep}, {"shelter asked", true, RobotState::GoToWarehouse}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RobotController* robot = Spawn("Wood", Vec3(0.6f, 0, 1.0f));
        ASSERT_TRUE(Until([&] { return robot->state == RobotState::AttackResource; }, 10.0));
        auto* point = robot->target->GetComponent<ResPointController>();
        // One short of the point's stock, so the single HitResource call below is the blow that
        // uses it up.
        point->hitCount = GameManager::Instance()->resPointStockNum[2] - 1;
        robot->isNeedStation = c.shelter;
        // Called directly, so the states are compared right after the blow with no frame in
        // between.
        robot->HitResource();
        EXPECT_EQ(point->state, ResPointState::Growing);
        EXPECT_EQ(robot->state, c.afterBlow);
        if (!c.shelter) {
            // Still asleep after 1.4 s and awake within another 0.2 s, which brackets the 1.5 s.
            frames(static_cast<int>(1.4 / kFrame));
            EXPECT_EQ(robot->state, RobotState::Sleep);
            ASSERT_TRUE(Until([&] { return robot->state != RobotState::Sleep; }, 0.2));
        }
        Destroy(robot->gameObject().parent());
        frames(1);
    }
}

TEST_F(RobotIslandTest, SheltersEveryRobotAndLetsThemOutOneEveryFourTenthsKeepingOneCaughtMeanwhile) {
    std::vector<RobotController*> robots;
    for (Vec3 at : {Vec3(-0.6f, 0, -0.6f), Vec3(-0.6f, 0, 1.0f), Vec3(0.8f, 0, 1.0f), Vec3(-1.2f, 0, 0.2f)})
        robots.push_back(Spawn("Stone", at));
    frames(1);
    expect("call GameManagerGO GameManager.CallbackRobot", "ok");
    ASSERT_TRUE(Until([&] { return std::all_of(robots.begin(), robots.end(), [](auto* r) { return Inside(*r); }); }, 20.0));
    EXPECT_TRUE(log.contains("所有Robot已捕获"));
    // Copied before the release, because the detector's own list changes while robots come out.
    const std::vector<Ref<GameObject>> order = Detector().hidedRobot;
    ASSERT_EQ(order.size(), 4u);

    expect("call GameManagerGO GameManager.ReleaseRobot", "ok");
    std::map<GameObject*, double> outAt;
    const double start = engine.clock().time;
    // Keeps only the first time a robot is seen outside, so the one that goes back in does not
    // overwrite its entry.
    auto note = [&] {
        for (auto* r : robots)
            if (!Inside(*r) && !outAt.contains(&r->gameObject())) outAt[&r->gameObject()] = engine.clock().time - start;
    };
    // Taken before any frame runs, so the first robot is expected out at time 0 and the others at
    // 0.4, 0.8 and 1.2 s.
    note();
    // At 0.1 s only the first robot is out, so the call below can catch no other.
    Until([&] { note(); return engine.clock().time - start > 0.1; }, 1.0);
    expect("call GameManagerGO GameManager.CallbackRobot", "ok");  // the first one out walks straight back in
    Until([&] { note(); return engine.clock().time - start > 2.0; }, 3.0);
    ASSERT_EQ(outAt.size(), 4u);
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_NEAR(outAt[order[i].get()], 0.4 * i, kFrame + 1e-6) << i;
    // Caught while the release ran: kept for the next one, the others stay out.
    EXPECT_EQ(Detector().hidedRobot, (std::vector<Ref<GameObject>>{order[0]}));
    for (auto* r : robots) EXPECT_EQ(Inside(*r), &r->gameObject() == order[0].get());
    // A single robot leaves within the call itself, so the list is checked without running a
    // frame.
    expect("call GameManagerGO GameManager.ReleaseRobot", "ok");
    EXPECT_TRUE(Detector().hidedRobot.empty());
    EXPECT_FALSE(Inside(*order[0]->GetComponent<RobotController>()));
}

// A robot that cannot reach its piece or point gives up after a minute and delivers; going to
// the warehouse it never gives up.
TEST_F(RobotIslandTest, AMinuteWithoutReachingAPieceOrAPointSendsItToDeliver) {
    RobotController* toPoint = Spawn("Wood", Vec3(0.6f, 0, 0.2f));
    RobotController* toPiece = Spawn("Wood", Vec3(-0.6f, 0, -0.6f));
    frames(1);
    toPiece->GetPocket()->LoadItem(2, 1);
    GameObject* piece = Piece("Wood", Vec3(-1.3f, 0.2f, 0.6f));
    // Put into Gather by hand, because a lone piece would not be chosen. The other robot finds its
    // tree on its own.
    toPiece->target = piece;
    toPiece->state = RobotState::Gather;
    for (RobotController* r : {toPoint, toPiece}) r->agent->speed = 0.0f;  // held where they are
    frames(1);
    EXPECT_EQ(toPoint->state, RobotState::GoToResource);
    // The few frames already run plus 59.9 s stay just under the minute, and the 0.2 s below cross
    // it.
    seconds(59.9);
    EXPECT_EQ(toPoint->state, RobotState::GoToResource);
    EXPECT_EQ(toPiece->state, RobotState::Gather);
    seconds(0.2);
    for (RobotController* r : {toPoint, toPiece}) {
        EXPECT_EQ(r->state, RobotState::GoToWarehouse);
        EXPECT_FALSE(r->target.alive());
    }
    // With speed still zero it cannot arrive, so another full minute passes without the robot
    // giving up on the warehouse.
    seconds(61);
    EXPECT_EQ(toPoint->state, RobotState::GoToWarehouse);
    EXPECT_GT(toPoint->stateTimer, 60.0f);
}

// Three robots, one of each kind, on the island with land of rock and crystal open, through the
// console as a script plays it: every piece delivered reaches the ledger, and no robot ever walks
// long enough to give up.
TEST_F(RobotIslandTest, ThreeRobotsGatherForThreeMinutesAndTheLedgerGrowsByWhatTheyDeliver) {
    for (const char* chunk : {"Chunk_1_0", "Chunk_1_1", "Chunk_2_1"})
        expect(std::string("call Island/") + chunk + " ChunkController.BuyChunk true", "ok");
    const std::array<std::string, 3> kinds{"Wood", "Stone", "Crystal"};
    std::array<std::string, 3> robots;
    for (int i = 0; i < 3; ++i) {
        robots[i] = run("spawn WorkerRobot " + At(Vec3(-0.6f + 0.6f * i, 0, 1.0f))).substr(3) + "/Robot";
        expect("set " + robots[i] + " RobotController.robotType " + kinds[i], "ok");
    }
    // Replies read "ok " and then the value, so the first three characters are dropped before
    // parsing.
    auto number = [&](const std::string& query) { return std::stof(run(query).substr(3)); };
    std::array<int, 3> delivered{}, carried{}, stored{};
    std::array<float, 3> longestWalk{};
    // Position k in these arrays matches resource id k + 2. The starting amounts are read after
    // the land is bought, so only later growth is compared.
    for (int k = 0; k < 3; ++k) stored[k] = static_cast<int>(number("get GameManager ResourceManager.resources[" + std::to_string(k + 2) + "]"));
    // Stepping one frame at a time lets each drop in a pocket be noticed when it happens.
    for (int frame = 0; frame < static_cast<int>(180.0 / kFrame); ++frame) {
        expect("frames 1", "ok");
        for (int i = 0; i < 3; ++i) {
            const int held = static_cast<int>(number("get " + robots[i] + "/PocketCanvas PocketController.itemNum"));
            // A pocket going from 8 to 0 adds 8. The whole previous load is added rather than the
            // difference, so a piece picked up in the same frame, 8 to 1, would still count as 8
            // delivered.
            if (held < carried[i]) delivered[i] += carried[i];  // only the warehouse empties a robot's pocket
            carried[i] = held;
            const std::string state = run("get " + robots[i] + " RobotController.state");
            // The timer is read only in the two states that end in giving up after 60 s; staying
            // under 30 keeps the robots well clear of that.
            if (state == "ok Gather" || state == "ok GoToResource")
                longestWalk[i] = std::max(longestWalk[i], number("get " + robots[i] + " RobotController.stateTimer"));
        }
    }
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(kinds[k]);
        const int now = static_cast<int>(number("get GameManager ResourceManager.resources[" + std::to_string(k + 2) + "]"));
        EXPECT_GE(delivered[k], 10);
        // What is still in a pocket at the end is in neither number, so the two must match
        // exactly.
        EXPECT_EQ(now - stored[k], delivered[k]);
        EXPECT_LT(longestWalk[k], 30.0f);
    }
}

}  // namespace
}  // namespace qv::test
