// The game manager: its utilities, the one instance, registries, level start and the
// developer keys.
#include <gtest/gtest.h>

#include <limits>

#include "core/SaveManager.h"
#include "game/GameFixture.h"
#include "host/core/Application.h"
#include "host/core/Time.h"

namespace qv::test {
namespace {

// Each test gets its own GameFixture, through which it reaches the engine, the log, frame stepping
// and the manager behind gm(). Most of the rules here sit at the edge of a range, so the values
// just inside and just outside it are the ones to keep when a table changes.
class GameManagerTest : public ::testing::Test, public GameFixture {};

TEST_F(GameManagerTest, FormatsNumbersAndTimes) {
    // The suffix is chosen from the raw value before rounding, so 999999 reads 1000K and not 1.0M.
    // One decimal is kept only while the rounded figure stays below ten units: 1260 gives 1.3K,
    // but 9960 rounds up to ten and reads 10K, not 10.0K.
    const std::pair<int, const char*> numbers[] = {
        {-1, "(T_T)"}, {0, "0"}, {5, "5"}, {999, "999"}, {1000, "1.0K"}, {1260, "1.3K"}, {9960, "10K"},
        {15000, "15K"}, {999999, "1000K"}, {1000000, "1.0M"}, {2000000, "2.0M"}, {2100000000, "2.1B"},
        // Halves round away from zero, on the float's seven significant digits: 1.05f is
        // 1.04999995..., which reads 1.050000.
        {1250, "1.3K"}, {12500, "13K"}, {998500, "999K"}, {999500, "1000K"}, {1050, "1.1K"}, {9950, "10K"},
        {2500000, "2.5M"}, {1250000000, "1.3B"},
    };
    for (auto [n, text] : numbers) EXPECT_EQ(GameManager::FormatNumber(n), text) << n;
    // Minutes are not capped or split into hours, so 6000 seconds read 100:00. Negative times
    // divide towards zero and both halves keep their sign: -65 is -1 minute and -5 seconds, while
    // -5 has zero minutes and shows the sign only on the seconds.
    const std::pair<int, const char*> times[] = {
        {0, "00:00"}, {59, "00:59"}, {60, "01:00"}, {121, "02:01"}, {600, "10:00"}, {6000, "100:00"},
        {-5, "00:-05"}, {-65, "-01:-05"}, {-600, "-10:00"}};
    for (auto [t, text] : times) EXPECT_EQ(GameManager::FormatTime(t), text) << t;
}

TEST_F(GameManagerTest, DamageIsTheUnblockedPartAndAnImpossibleRateIsLogged) {
    struct Case {
        float atk, defRate, damage;
        bool warned;
    };
    // Damage is atk times (1 - defRate), with 0 and 1 both legal. Outside that range the result is
    // logged but not clamped: 100 at 1.5 gives -50, which would heal, and 100 at -0.5 gives 150.
    const Case cases[] = {{100, 0.25f, 75, false}, {100, 0, 100, false}, {100, 1, 0, false},
                          {100, 1.5f, -50, true}, {100, -0.5f, 150, true}};
    for (const Case& c : cases) {
        // Without this, a warning left by an earlier case would still be found in the log for a
        // later one.
        log.clear();
        EXPECT_FLOAT_EQ(gm().CalDamage(c.atk, c.defRate), c.damage) << c.defRate;
        EXPECT_EQ(log.contains("防御力取值不合法"), c.warned) << c.defRate;
    }
}

// Products past the top wrap as a 32-bit register does, like the ledger's sums.
TEST_F(GameManagerTest, ResourceGrantsAndTheAdvanceRateWrapPastTheTop) {
    ResourceManager& ledger = EnterLevelWithLedger();
    frames(1);
    gm().AddResource(3000000);  // a thousand times: three billion
    // The grant of 3000000000 exceeds a signed 32-bit integer, so 4294967296 comes off: with the 5
    // already held, the ledger shows -1294967291. The expectation is worked out in 64 bits so that
    // it does not wrap itself.
    EXPECT_EQ(ledger.GetResource(1), 5 + 3000000000LL - (1LL << 32));
    // The same grant adds fifty per unit here and ten per unit to resource 3, and both products
    // still fit.
    EXPECT_EQ(ledger.GetResource(2), 150000000);
    EXPECT_EQ(ledger.GetResource(3), 30000000);

    gm().advanceLayerIns = 300000000;
    // Ten times advanceLayerIns is again three billion, which wraps to -1294967296.
    EXPECT_EQ(gm().advanceRate(), 3000000000LL - (1LL << 32));
}

TEST_F(GameManagerTest, KindLookups) {
    // The loop runs past both ends of the valid kinds 1 to 8, so the -1 answers are covered too; 7
    // is valid but not elite.
    for (int type = 0; type <= 10; ++type) {
        const bool elite = type == 4 || type == 5 || type == 6 || type == 8;
        EXPECT_EQ(GameManager::IsEliteEnemy(type), elite) << type;
        EXPECT_EQ(GameManager::GetMonsterID(type), type >= 1 && type <= 8 ? type : -1) << type;
    }
    for (int res = 0; res <= 6; ++res)
        EXPECT_EQ(GameManager::GetResID(res), res >= 2 && res <= 4 ? res : -1) << res;
    EXPECT_EQ(GameManager::GetMonsterByID(8), GameManager::CharType::GiantWizard);
    // Unlike GetMonsterID, which answers -1 for an unknown kind, this lookup throws.
    EXPECT_THROW(GameManager::GetMonsterByID(0), std::logic_error);
    EXPECT_THROW(GameManager::GetMonsterByID(9), std::logic_error);
}

TEST_F(GameManagerTest, OneManagerWithItsCompanionsWhateverSceneComesFirstOrAgain) {
    GameManager* first = GameManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "GameManagerGO");
    EXPECT_TRUE(first->gameObject().isKept());
    EXPECT_NE(first->saveManager(), nullptr);  // made from the game's template, not bare
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_EQ(GameManager::Instance(), first);

    // MainScene comes twice, so returning to a scene already visited is checked as well as moving
    // to a new one.
    for (const char* scene : {"MainScene", "MenuScene", "MainScene"}) {
        engine.LoadScene(scene);
        frames(2);
        EXPECT_EQ(GameManager::Instance(), first) << scene;
        int managers = 0;
        for (GameObject* root : engine.roots())
            managers += static_cast<int>(root->GetComponents<GameManager>().size());
        EXPECT_EQ(managers, 1) << scene;
    }
}

TEST_F(GameManagerTest, NothingIsMadeWhileTheApplicationQuits) {
    GameObject* go = &gm().gameObject();
    engine.DestroyImmediate(go);
    EXPECT_TRUE(GameManager::isAppQuiting);
    EXPECT_EQ(GameManager::Instance(), nullptr);
    // This has to follow the Instance call above: it shows that the call left no new object
    // behind, not just that it answered null.
    EXPECT_EQ(GameObject::Find("GameManagerGO"), nullptr);
}

TEST_F(GameManagerTest, NameLookupsAreCachedUntilTheirObjectGoes) {
    ResourceManager& ledger = MakeLedger(*this);
    EXPECT_EQ(gm().resourceManager(), &ledger);
    EXPECT_EQ(gm().resMgrIns.get(), &ledger);
    // A failed lookup must not be remembered, or the hero made on the next line would never be
    // found.
    EXPECT_EQ(gm().mainPlayer(), nullptr);
    GameObject* hero = make("MainPlayer");
    EXPECT_EQ(gm().mainPlayer(), hero);
    // The cached pointer must turn null with its object; a stale one would hide the replacement
    // ledger made below.
    engine.DestroyImmediate(&ledger.gameObject());
    EXPECT_EQ(gm().resourceManager(), nullptr);
    ResourceManager& again = MakeLedger(*this);
    EXPECT_EQ(gm().resourceManager(), &again);
}

TEST_F(GameManagerTest, EnteringALevelEmptiesTheRegistriesAndWritesTheLevelTables) {
    GameManager& g = gm();
    GameObject* thing = make("Thing");
    g.RegisterRobot(thing);
    g.RegisterEnemy(thing);
    g.RegisterResPoint(thing, 3);
    g.RegisterMonsterGen(thing);
    // Everything is set away from its level-start value first, so the checks after EnterLevel
    // cannot pass on defaults.
    g.isWin = g.isMonsterAct = g.isEnemyWaveIn = true;
    g.killsByHero = g.killsByTower = g.killsByGunner = g.killsByThorns = 3;
    g.monstersReleased = g.buildingsLost = g.gloryFromKills = g.crystalFromKills = 3;
    g.EnterLevel();
    EXPECT_EQ(g.killsByHero + g.killsByTower + g.killsByGunner + g.killsByThorns, 0);
    EXPECT_EQ(g.monstersReleased + g.buildingsLost + g.gloryFromKills + g.crystalFromKills, 0);
    EXPECT_TRUE(g.robots.empty() && g.enemies.empty() && g.resPoints[3].empty() && g.monsterGen.empty());
    EXPECT_FALSE(g.isWin || g.isMonsterAct || g.isEnemyWaveIn);
    EXPECT_TRUE(g.isInLevel && g.isFirstWoodStore && g.isFirstFrameInMain2);
    EXPECT_EQ(g.gameState, GameState::MainScene);
    EXPECT_EQ(g.playerPocketSize, 5);
    EXPECT_EQ(g.robotPocketSize, 10);
    EXPECT_FLOAT_EQ(g.playerSpeedRate, 1.0f);
    EXPECT_EQ(g.towerCost, (GameManager::PriceTable{-1, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(g.woodWorkerHouseCost[2], 10);
    EXPECT_EQ(g.barrierCost[2], 200);
    EXPECT_EQ(g.resPointStockNum, (std::array<int, 5>{-1, 0, 5, 10, 10}));
    EXPECT_EQ(g.resPointReviveTime[4], 15.0f);
}

TEST_F(GameManagerTest, ChunksRegisterOnlyInsideTheGrid) {
    GameObject* chunk = make("Chunk");
    gm().RegisterChunk(-5, 4, chunk);
    // Both coordinates are shifted by 5 to make indices: -5 becomes 0 and 4 becomes 9, so each
    // axis accepts -5 to 4.
    EXPECT_EQ(gm().Chunks[0][9].get(), chunk);
    // 5 and -6 are the first values outside. The integer limits matter because adding 5 to the
    // largest int overflows, so the range has to be checked before the shift.
    const std::pair<int, int> outside[] = {{5, 0}, {0, -6}, {std::numeric_limits<int>::max(), 0},
                                           {0, std::numeric_limits<int>::min()}};
    for (auto [x, z] : outside) EXPECT_THROW(gm().RegisterChunk(x, z, chunk), std::out_of_range) << x << ", " << z;
}

TEST_F(GameManagerTest, WoodStoreMonsterGenAndRobotCallbackRules) {
    GameManager& g = gm();
    g.EnterLevel();
    // Only the first store of a level answers true; EnterLevel arms this again, as the second call
    // below shows.
    EXPECT_TRUE(g.RegisterWoodStore());
    EXPECT_FALSE(g.RegisterWoodStore());
    EXPECT_FALSE(g.RegisterWoodStore());
    g.EnterLevel();
    EXPECT_TRUE(g.RegisterWoodStore());

    GameObject* gen = make("Gen");
    g.RegisterMonsterGen(gen);
    // Registering the same generator twice keeps both entries; the list does not filter
    // duplicates.
    g.RegisterMonsterGen(gen);
    EXPECT_TRUE(g.isMonsterAct);
    EXPECT_EQ(g.monsterGen.size(), 2u);

    g.ReleaseRobot();  // nothing called back: nothing to release
    EXPECT_FALSE(g.isStationed);
    g.CallbackRobot();
    // Being stationed is a flag and not a count, so one release undoes two callbacks.
    g.CallbackRobot();
    EXPECT_TRUE(g.isStationed);
    g.ReleaseRobot();
    EXPECT_FALSE(g.isStationed);
}

TEST_F(GameManagerTest, DeveloperKeysByScene) {
    ResourceManager& ledger = EnterLevelWithLedger();
    frames(1);  // the ledger's first frame sets the level's counters
    press("p");
    frames(2);
    EXPECT_EQ(ledger.GetResource(1), 5 + 1000);
    // The key gives 1000, 50 and 10, the same amounts per unit as AddResource in the wrapping
    // test.
    EXPECT_EQ(ledger.GetResource(2), 50);
    EXPECT_EQ(ledger.GetResource(3), 10);
    press("u");
    frames(2);
    EXPECT_EQ(ledger.GetResource(4), 100000);
    press("pageup");
    frames(2);
    EXPECT_TRUE(gm().isCheat);
    press("pagedown");
    frames(2);
    EXPECT_FALSE(gm().isCheat);

    // In the store the same keys grant glory, which also counts as earned this cycle.
    gm().gameState = GameState::StoreScene;
    // Only gameState was changed and no scene was loaded, so the keys go by that state alone.
    press("o");
    frames(2);
    EXPECT_EQ(ledger.GetResource(5), 1000);
    EXPECT_EQ(gm().gloryLastCycle, 1000);
    EXPECT_EQ(ledger.GetResource(1), 1005);

    // Elsewhere they do nothing.
    gm().gameState = GameState::MenuScene;
    press("p");
    frames(2);
    EXPECT_EQ(ledger.GetResource(1), 1005);
}

TEST_F(GameManagerTest, TheHeroEasesRoundTowardsWhatItFaces) {
    GameObject* hero = make("MainPlayer");
    const Vec3 target(10, 0, 0);  // due +x: a quarter turn from facing +z
    auto angleToTarget = [&] {
        const Vec3 f = hero->transform().forward();
        // Height is dropped so that only the heading counts, and the clamp keeps a dot product
        // rounded just past 1 from turning acos into NaN.
        return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(Vec3(f.x, 0, f.z)), Vec3(1, 0, 0)), -1.0f, 1.0f)));
    };
    frames(1);
    gm().PlayerLookAt(target);
    // A twelfth of 90 degrees is 7.5, so about 82.5 should remain; the bounds rule out both a snap
    // to the target and no turn at all.
    const float afterOne = angleToTarget();
    EXPECT_GT(afterOne, 80.0f);  // one frame turns 1/12 of the way
    EXPECT_LT(afterOne, 89.0f);
    // Each step leaves 11/12 of the remaining angle, so the turn slows as it nears the target;
    // after 120 more steps only a few thousandths of a degree are left, well inside the half
    // degree allowed.
    for (int i = 0; i < 120; ++i) {
        frames(1);
        gm().PlayerLookAt(target);
    }
    EXPECT_LT(angleToTarget(), 0.5f);
    EXPECT_NEAR(hero->transform().up().y, 1.0f, 1e-4f);  // it turns about the vertical only
}

}  // namespace
}  // namespace qv::test
