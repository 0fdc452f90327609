// A standard level played from its start through the console as a player would: the hero cuts a
// tree, stores the wood and sells it, builds the wood worker house and hires two robots by its
// menu's button, builds the worker-upgrade house and enlarges his pocket, builds a tower and
// quickens its arrows. Where gathering the price would take minutes the ledger is given it.
#include <gtest/gtest.h>

#include <string>

#include "game/GameFixture.h"

namespace qv::test {
namespace {

constexpr const char* kWoodHouse = "Island/Chunk_-1_1/RealPart/WoodWorkerHouse";
constexpr const char* kUpgradeHouse = "Island/Chunk_1_-1/RealPart/WorkerUpgradeHouse";
constexpr const char* kTower = "Island/Chunk_2_0/RealPart/TowerSite_1";
constexpr const char* kWorkerMenu = "UpgradeMenus/WoodWorkerMenu";
constexpr const char* kUpgradeMenu = "UpgradeMenus/WorkerUpgradeMenu";
constexpr const char* kTowerMenu = "UpgradeMenus/TowerMenu_1";

class BuildUpTest : public ::testing::Test, public IslandFixture {
protected:
    BuildUpTest() { expect("set WaveInfo WaveManager.waveTimeDown 100000", "ok"); }  // no wave meanwhile

    void expect(const std::string& line, const std::string& answer) { EXPECT_EQ(run(line), answer) << line; }
    bool is(const std::string& line, const std::string& answer) { return run(line) == answer; }
    std::string Get(const std::string& path, const std::string& field) { return run("get " + path + " " + field); }
    static std::string Resource(int kind) { return "GameManager ResourceManager.resources[" + std::to_string(kind) + "]"; }
    void Give(int kind, int amount) { expect("set " + Resource(kind) + " " + std::to_string(amount), "ok"); }
    void OpenLand(const char* chunk) { expect(std::string("call Island/") + chunk + " ChunkController.BuyChunk true", "ok"); }
    std::string Label(const std::string& menu, int slot, const char* what) {
        return Get(menu + "/Panel/Card/Slot" + std::to_string(slot) + "/" + what, "Text.text");
    }
    void Click(const std::string& menu, int slot) { expect("click " + menu + "/Panel/Card/Slot" + std::to_string(slot) + "/Buy", "ok"); }
    // Onto the plot of the facility at `path` from the open way beside it, and off again.
    void StepOnto(const std::string& path) {
        const Vec3 at = positionOf(path);
        for (float off : {2.0f, 1.2f, 2.0f}) {
            char line[96];
            std::snprintf(line, sizeof line, "set MainPlayer Transform.position (%g, %g, %g)", at.x + off, at.y, at.z);
            expect(line, "ok");
            frames(2);
        }
    }
};

TEST_F(BuildUpTest, FromTheFirstTreeToRobotsABiggerPocketAndAQuickerTower) {
    // The first tree's five pieces go to the warehouse, and from there to the wood post for money.
    const std::string tree = "Island/Chunk_0_0/RealPart/Tree_1";
    const std::string pocket = "MainPlayer/PocketCanvas";
    ASSERT_TRUE(steerTo(positionOf(tree), [&] { return is("get MainPlayer PlayerController.state", "ok Cutting"); }));
    ASSERT_TRUE(steerTo(positionOf("MainPlayer"), [&] { return is("get " + pocket + " PocketController.itemNum", "ok 5"); }, 3.0));
    ASSERT_TRUE(steerTo(positionOf("Island/Chunk_0_0/RealPart/Warehouse/StockDetector"),
                        [&] { return is("get " + Resource(2), "ok 5"); }));
    expect("get Hud/ResourceBar/Wood/Label Text.text", "ok \"5\"");
    OpenLand("Chunk_1_0");
    expect("get " + Resource(1), "ok 5");
    ASSERT_TRUE(steerTo(positionOf("Island/Chunk_1_0/RealPart/SellPost_Wood_1"), [&] { return is("get " + Resource(1), "ok 10"); }));
    expect("get " + Resource(2), "ok 0");
    expect("get Hud/ResourceBar/Money/Label Text.text", "ok \"10\"");

    // The wood worker house, for 10 wood (given), and two robots from its menu.
    for (const char* chunk : {"Chunk_-1_0", "Chunk_-1_1"}) OpenLand(chunk);
    Give(2, 10);
    StepOnto(kWoodHouse);
    expect(std::string("get ") + kWoodHouse + " WorkerHouseController.isActivated", "ok true");
    expect("get " + Resource(2), "ok 0");
    expect("get " + std::string(kWorkerMenu) + " WorkerMenuManager.isMenuActive", "ok false");
    StepOnto(kWoodHouse);
    expect("get " + std::string(kWorkerMenu) + " WorkerMenuManager.isMenuActive", "ok true");
    frames(1);
    EXPECT_EQ(Label(kWorkerMenu, 1, "Buy/Label"), "ok \"5\"");
    Click(kWorkerMenu, 1);
    expect("get " + Resource(1), "ok 5");
    Give(1, 10);  // the second costs 10
    Click(kWorkerMenu, 1);
    frames(1);
    expect("get " + Resource(1), "ok 0");
    expect("get " + std::string(kWorkerMenu) + " WorkerMenuManager.upgradeEffect[1]", "ok 2");
    EXPECT_EQ(Label(kWorkerMenu, 1, "Buy/Label"), "ok \"20\"");
    expect("count RobotController", "ok 2");
    const Vec3 door = positionOf(std::string(kWoodHouse) + "/RobotGenPoint");
    const std::string robots = run("list RobotController");
    const std::string first = robots.substr(4, robots.find(',') - 4);
    expect("get " + first + " RobotController.robotType", "ok Wood");
    const Vec3 out = positionOf(first);
    EXPECT_LT(glm::length(Vec3(out.x - door.x, 0, out.z - door.z)), 1.0f);  // made at the house's door
    expect("click " + std::string(kWorkerMenu) + "/Panel/Card/CloseButton", "ok");

    // The worker-upgrade house, for 50 wood (given), and the hero's pocket from 5 to 10.
    OpenLand("Chunk_1_-1");
    Give(2, 50);
    StepOnto(kUpgradeHouse);
    expect(std::string("get ") + kUpgradeHouse + " WorkerUpgradeHouseController.isActivated", "ok true");
    StepOnto(kUpgradeHouse);
    expect("get " + std::string(kUpgradeMenu) + " WorkerUpgradeMenuManager.isMenuActive", "ok true");
    frames(1);
    EXPECT_EQ(Label(kUpgradeMenu, 3, "Effect"), "ok \"5 → 10\"");
    EXPECT_EQ(Label(kUpgradeMenu, 3, "Buy/Label"), "ok \"50\"");
    Give(1, 50);
    Click(kUpgradeMenu, 3);
    frames(1);
    expect("get " + Resource(1), "ok 0");
    expect("get " + pocket + " PocketController.itemNumMAX", "ok 10");
    EXPECT_EQ(Label(kUpgradeMenu, 3, "Effect"), "ok \"10 → 15\"");
    EXPECT_EQ(Label(kUpgradeMenu, 3, "Buy/Label"), "ok \"75\"");
    expect("click " + std::string(kUpgradeMenu) + "/Panel/Card/CloseButton", "ok");

    // A tower on its plot (crystal given) and its arrows half as quick again.
    OpenLand("Chunk_2_0");
    Give(4, 1000);
    const std::string menuOpen = "get " + std::string(kTowerMenu) + " TowerUpgradeMenuManager.isMenuActive";
    expect("set MainPlayer Transform.position (8.4, 0, 1.6)", "ok");
    ASSERT_TRUE(steerTo(positionOf(kTower), [&] { return is(std::string("get ") + kTower + " TowerController.isActivated", "ok true"); }));
    expect(menuOpen, "ok false");
    expect("set MainPlayer Transform.position (8.4, 0, 1.6)", "ok");
    frames(2);
    ASSERT_TRUE(steerTo(positionOf(kTower), [&] { return is(menuOpen, "ok true"); }));
    EXPECT_EQ(Label(kTowerMenu, 1, "Effect"), "ok \"100% → 150%\"");
    EXPECT_EQ(Label(kTowerMenu, 1, "Buy/Label"), "ok \"50\"");
    const std::string crystalBefore = Get("GameManager", "ResourceManager.resources[4]");
    Click(kTowerMenu, 1);
    frames(1);
    EXPECT_EQ(std::stoi(Get("GameManager", "ResourceManager.resources[4]").substr(3)), std::stoi(crystalBefore.substr(3)) - 50);
    const float oriCD = std::stof(Get(kTower, "TowerController.oriArrowCD").substr(3));
    EXPECT_NEAR(std::stof(Get(kTower, "TowerController.arrowCD").substr(3)), oriCD / 1.5f, 1e-4f);
    EXPECT_EQ(Label(kTowerMenu, 1, "Effect"), "ok \"150% → 200%\"");
    EXPECT_EQ(Label(kTowerMenu, 1, "Buy/Label"), "ok \"62\"");
}

}  // namespace
}  // namespace qv::test
