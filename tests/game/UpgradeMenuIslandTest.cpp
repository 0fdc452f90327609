// The upgrade menus of the real island, driven by the console as a player would: a tower bought on
// its plot opens its menu when the hero walks onto it again, its buttons buy and close; every
// menu of the level opens by the UI manager with its labels filled and closes by its own button;
// each facility's menu names its building and brings people out at its door.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "game/GameFixture.h"
#include "host/ui/UiLayout.h"

namespace qv::test {
namespace {

constexpr const char* kTower = "Island/Chunk_2_0/RealPart/TowerSite_1";
constexpr const char* kTowerMenu = "UpgradeMenus/TowerMenu_1";
constexpr const char* kCrystal = "GameManager ResourceManager.resources[4]";

class UpgradeMenuIslandTest : public ::testing::Test, public IslandFixture {
protected:
    void expect(const std::string& line, const std::string& answer) { EXPECT_EQ(run(line), answer) << line; }
    std::string Get(const std::string& path, const std::string& field) { return run("get " + path + " " + field); }
    // The hero from beside the tower's plot onto it, until `done` holds.
    bool WalkOntoTower(const std::function<bool()>& done) {
        expect("set MainPlayer Transform.position (8.4, 0, 1.6)", "ok");
        expect("joystick 0 5", "ok");  // toward +X and -Z: onto the plot at (10, 0)
        const bool reached = Until(done, 3);
        expect("joystick 0 0", "ok");
        return reached;
    }
};

TEST_F(UpgradeMenuIslandTest, TheHeroOnHisTowerOpensItsMenuAndBuysArrowAttack) {
    for (const char* chunk : {"Chunk_1_0", "Chunk_2_0"})
        expect(std::string("call Island/") + chunk + " ChunkController.BuyChunk true", "ok");
    expect(std::string("set ") + kCrystal + " 200", "ok");
    ASSERT_TRUE(WalkOntoTower([&] { return Get(kTower, "TowerController.isActivated") == "ok true"; }));
    expect("set MainPlayer Transform.position (-1.8, 0, 0.6)", "ok");
    frames(2);
    expect(std::string("get ") + kTowerMenu + " TowerUpgradeMenuManager.isMenuActive", "ok false");

    const std::string menuOpen = std::string("get ") + kTowerMenu + " TowerUpgradeMenuManager.isMenuActive";
    ASSERT_TRUE(WalkOntoTower([&] { return run(menuOpen) == "ok true"; }));
    const std::string slot = std::string(kTowerMenu) + "/Panel/Card/Slot2";
    expect("active " + std::string(kTowerMenu) + "/Panel", "ok true");
    expect("get " + slot + "/Effect Text.text", "ok \"5 → 6\"");
    expect("get " + slot + "/Buy/Label Text.text", "ok \"50\"");

    EXPECT_EQ(Get(kTower, "TowerController.arrowAtk"), "ok 5");
    expect(std::string("set ") + kCrystal + " 1000", "ok");
    expect("click " + slot + "/Buy", "ok");
    frames(1);
    EXPECT_EQ(Get(kTower, "TowerController.arrowAtk"), "ok 6");
    expect(std::string("get ") + kCrystal, "ok 950");
    expect("get " + slot + "/Effect Text.text", "ok \"6 → 7\"");
    expect("get " + slot + "/Buy/Label Text.text", "ok \"62\"");

    expect("click " + std::string(kTowerMenu) + "/Panel/Card/CloseButton", "ok");
    expect(menuOpen, "ok false");
    expect("active " + std::string(kTowerMenu) + "/Panel", "ok false");
}

struct MenuCase {
    const char* opener;  // the UI manager's call that opens it
    const char* path;
    const char* type;
    int lastSlot;
};

const MenuCase kMenus[] = {
    {"SetTowerUpgradeMenuActive true 1", "UpgradeMenus/TowerMenu_1", "TowerUpgradeMenuManager", 8},
    {"SetTowerUpgradeMenuActive true 4", "UpgradeMenus/TowerMenu_4", "TowerUpgradeMenuManager", 8},
    {"OpenBarrierMenu", "UpgradeMenus/BarrierMenu", "BarrierUpgradeMenuManager", 2},
    {"OpenBlacksmithMenu", "UpgradeMenus/BlacksmithMenu", "BlacksmithMenuController", 3},
    {"OpenHeroUpgradeMenu", "UpgradeMenus/HeroHouseMenu", "HeroUpgradeMenuManager", 3},
    {"SetWorkerMenuActive true 2", "UpgradeMenus/WoodWorkerMenu", "WorkerMenuManager", 3},
    {"SetWorkerMenuActive true 3", "UpgradeMenus/StoneWorkerMenu", "WorkerMenuManager", 3},
    {"SetWorkerMenuActive true 4", "UpgradeMenus/CrystalWorkerMenu", "WorkerMenuManager", 3},
    {"SetWorkerUpgradeMenuActive true", "UpgradeMenus/WorkerUpgradeMenu", "WorkerUpgradeMenuManager", 3},
};

TEST_F(UpgradeMenuIslandTest, EveryMenuOpensWithItsPricesShownAndClosesByItsButton) {
    for (const MenuCase& c : kMenus) {
        SCOPED_TRACE(c.path);
        const std::string path = c.path;
        expect("active " + path + "/Panel", "ok false");
        expect(std::string("call GameManager UiManager.") + c.opener, "ok");
        frames(1);  // the menus that write their labels every frame
        expect("active " + path + "/Panel", "ok true");
        for (int id = 1; id <= c.lastSlot; ++id) {
            const std::string price = Get(path + "/Panel/Card/Slot" + std::to_string(id) + "/Buy/Label", "Text.text");
            EXPECT_NE(price, "ok \"\"") << "slot " << id;
        }
        expect("click " + path + "/Panel/Card/CloseButton", "ok");
        expect("get " + path + " " + c.type + ".isMenuActive", "ok false");
    }
}

// A menu opened while the next wave counts down leaves the wave window and its fight button in
// sight, its card whole on the screen, on a desktop's 16:9 screen and on a phone's wider one.
TEST_F(UpgradeMenuIslandTest, AnOpenMenuLeavesTheWaveWindowInSight) {
    for (const char* chunk : {"Chunk_1_0", "Chunk_2_0", "Chunk_2_1", "Chunk_2_2"})
        expect(std::string("call Island/") + chunk + " ChunkController.BuyChunk true", "ok");
    frames(2);
    expect("active WaveInfo/Window", "ok true");
    const Vec2 screens[] = {{1280, 720}, {1920, 1080}, {2400, 1080}};
    for (const MenuCase& c : kMenus) {
        expect(std::string("call GameManager UiManager.") + c.opener, "ok");
        frames(1);
        for (const Vec2 screen : screens) {
            SCOPED_TRACE(std::string(c.path) + " on " + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
            auto placed = [&](const std::string& path) {
                const std::optional<UiElement> e = FindUiElement(*engine.FindByPath(path), screen);
                EXPECT_TRUE(e) << path;
                return e ? e->rect : UiRect{};
            };
            const UiRect card = placed(std::string(c.path) + "/Panel/Card");
            EXPECT_TRUE(card.x >= 0 && card.y >= 0 && card.x + card.width <= screen.x && card.y + card.height <= screen.y);
            for (const char* wave : {"WaveInfo/Window", "WaveInfo/Window/FightButton"}) {
                const UiRect r = placed(wave);
                EXPECT_FALSE(card.x < r.x + r.width && r.x < card.x + card.width && card.y < r.y + r.height &&
                             r.y < card.y + card.height) << wave;
            }
        }
        expect("click " + std::string(c.path) + "/Panel/Card/CloseButton", "ok");
    }
}

// Persistence reads a facility's built flag through its menu, and what a menu hires comes out
// in front of the building's door.
TEST_F(UpgradeMenuIslandTest, EachFacilitysMenuNamesItsBuildingAndItsDoor) {
    struct Case {
        const char* menu;
        const char* type;
        const char* house;
        const char* doorField;  // none for a menu that hires no one
        const char* door;
    };
    const Case cases[] = {
        {"WoodWorkerMenu", "WorkerMenuManager", "Island/Chunk_-1_1/RealPart/WoodWorkerHouse", "generatePoint", "RobotGenPoint"},
        {"StoneWorkerMenu", "WorkerMenuManager", "Island/Chunk_1_1/RealPart/StoneWorkerHouse", "generatePoint", "RobotGenPoint"},
        {"CrystalWorkerMenu", "WorkerMenuManager", "Island/Chunk_-1_-1/RealPart/CrystalWorkerHouse", "generatePoint",
         "RobotGenPoint"},
        {"WorkerUpgradeMenu", "WorkerUpgradeMenuManager", "Island/Chunk_1_-1/RealPart/WorkerUpgradeHouse", nullptr, nullptr},
        {"BlacksmithMenu", "BlacksmithMenuController", "Island/Chunk_2_-1/RealPart/Blacksmith", nullptr, nullptr},
        {"HeroHouseMenu", "HeroUpgradeMenuManager", "Island/Chunk_-1_-2/RealPart/HeroHouse", "genPoint", "GunnerGenPoint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        const std::string menu = std::string("UpgradeMenus/") + c.menu;
        expect("get " + menu + " " + c.type + ".houseGo", std::string("ok ") + c.house);
        if (c.doorField)
            expect("get " + menu + " " + c.type + "." + c.doorField, std::string("ok ") + c.house + "/" + c.door);
    }
    expect("exists MenuPoints", "ok false");
}

}  // namespace
}  // namespace qv::test
