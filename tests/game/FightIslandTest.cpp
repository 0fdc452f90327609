// Fighting on the real island with the real templates, driven by the console as a script would:
// the hero's attack reach, its blows and the kill's reward, the body's removal, and the life bars
// of the hero, the warehouse and a monster.
#include <gtest/gtest.h>

#include <string>

#include "game/GameFixture.h"
#include "host/animation/Animator.h"
#include "host/ui/Image.h"

namespace qv::test {
namespace {

constexpr const char* kWarehouse = "Island/Chunk_0_0/RealPart/Warehouse";
constexpr const char* kTownCenter = "Island/Chunk_0_0/RealPart/TownCenter";

class FightIslandTest : public ::testing::Test, public IslandFixture {
protected:
    // These fights are the hero's: the town centre, which guards the main chunk, stands aside.
    void SetUp() override { EXPECT_EQ(run("call " + std::string(kTownCenter) + " GameObject.SetActive false"), "ok"); }

    // A test monster's object with its components, made at the hero's side.
    std::string SpawnMonster(const std::string& at) {
        const std::string answer = run("spawn TestMonster " + at);
        EXPECT_TRUE(answer.starts_with("ok ")) << answer;
        return answer.substr(3) + "/Monster";
    }
    int Stored(int resID) { return std::stoi(run("get GameManager ResourceManager.resources[" + std::to_string(resID) + "]").substr(3)); }
};

TEST_F(FightIslandTest, TheHeroFellsAMonsterInReachWhichPaysAndIsRemoved) {
    const int glory = Stored(5), crystal = Stored(4);
    const std::string monster = SpawnMonster("1.2 0 0.4");  // the hero stands at (0, 0, 0.4)
    frames(3);
    EXPECT_EQ(run("get MainPlayer FightFunction.enemyInRange"), "ok [" + monster + "]");
    seconds(4);  // three blows of 15 fell a 40-health slime
    EXPECT_EQ(run("get " + monster + " FightFunction.fightState"), "ok Dead");
    EXPECT_EQ(engine.FindByPath(monster)->GetComponent<Animator>()->currentState(), "Dead");
    EXPECT_EQ(Stored(5), glory + 40);    // twice its 20 early in the first cycle
    EXPECT_EQ(Stored(4), crystal + 20);  // and its 20 in crystal in the standard mode
    EXPECT_EQ(run("active " + monster + "/Glory"), "ok true");
    EXPECT_EQ(run("get MainPlayer FightFunction.enemyInRange"), "ok []");
    seconds(4);
    EXPECT_EQ(run("exists " + monster), "ok false");
    EXPECT_EQ(run("count EnemyController"), "ok 0");
}

TEST_F(FightIslandTest, AMonsterWalksToTheWarehouseAndStrikesItUntilTheHeroInFightModeFellsIt) {
    const int glory = Stored(5), crystal = Stored(4);
    EXPECT_EQ(run("set GameManagerGO GameManager.isPlayerFight true"), "ok");
    EXPECT_EQ(run("set MainPlayer Transform.position (-2, 0, 2)"), "ok");  // out of reach
    const std::string monster = SpawnMonster("-1.5 0 -1.8");
    const auto state = [&] { return run("get " + monster + " FightFunction.fightState"); };
    frames(2);
    EXPECT_EQ(state(), "ok GoToEnemy");
    EXPECT_EQ(run("get " + monster + " FightFunction.atkTarget"), std::string("ok ") + kWarehouse);
    seconds(6);  // the walk, then a strike of 20 every 1.5 s
    EXPECT_EQ(state(), "ok Attack");
    const float hp = std::stof(run("get " + std::string(kWarehouse) + " BuildingFunction.nowHP").substr(3));
    EXPECT_LT(hp, 2000.0f);
    EXPECT_EQ(static_cast<int>(hp) % 20, 0);
    EXPECT_EQ(run("active " + std::string(kWarehouse) + "/LifeBar"), "ok true");
    const Image* fill = engine.FindByPath(std::string(kWarehouse) + "/LifeBar/Fill")->GetComponent<Image>();
    EXPECT_FLOAT_EQ(fill->fillAmount, hp / 2000.0f);
    EXPECT_EQ(run("get MainPlayer PlayerController.state"), "ok Idle");  // fight mode cuts nothing

    // The hero steps up beside it and fells it with three blows of 15.
    const Vec3 at = engine.FindByPath(monster)->transform().position();
    EXPECT_EQ(run("set MainPlayer Transform.position (" + std::to_string(at.x - 0.9f) + ", 0, " + std::to_string(at.z) + ")"), "ok");
    seconds(4);
    EXPECT_EQ(state(), "ok Dead");
    EXPECT_EQ(Stored(5), glory + 40);
    EXPECT_EQ(Stored(4), crystal + 20);
    const std::string after = run("get " + std::string(kWarehouse) + " BuildingFunction.nowHP");
    seconds(2);
    EXPECT_EQ(run("get " + std::string(kWarehouse) + " BuildingFunction.nowHP"), after);  // no strikes from the dead
}

TEST_F(FightIslandTest, ALifeBarShowsFromTheFirstHitWithTheHealthLeft) {
    struct Case {
        std::string carrier;
        std::string hit;  // the operation that takes a hit
        float atk;
        float left;  // the share of health left
    };
    const std::string monster = SpawnMonster("-3.5 0 2.5");  // far from the hero
    frames(2);
    const Case cases[] = {{"MainPlayer", "FightFunction.GetHit", 100, 0.8f},
                          {kWarehouse, "BuildingFunction.GetHit", 500, 0.75f},
                          {monster, "FightFunction.GetHit", 10, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carrier);
        EXPECT_EQ(run("active " + c.carrier + "/LifeBar"), "ok false");  // full health: hidden
        EXPECT_EQ(run("call " + c.carrier + " " + c.hit + " " + std::to_string(c.atk)), "ok");
        EXPECT_EQ(run("active " + c.carrier + "/LifeBar"), "ok true");
        const Image* fill = engine.FindByPath(c.carrier + "/LifeBar/Fill")->GetComponent<Image>();
        EXPECT_FLOAT_EQ(fill->fillAmount, c.left);
        EXPECT_EQ(fill->fillMethod, FillMethod::Horizontal);
    }
}

TEST_F(FightIslandTest, AShellsBurstSwellsAndIsGoneWithinItsLifetime) {
    const std::string burst = run("spawn Explosion 0 0 -2").substr(3);
    frames(1);
    const float first = engine.FindByPath(burst)->transform().localScale().x;
    seconds(0.4);
    EXPECT_GT(engine.FindByPath(burst)->transform().localScale().x, first);
    seconds(0.3);
    EXPECT_EQ(run("exists " + burst), "ok false");
}

}  // namespace
}  // namespace qv::test
