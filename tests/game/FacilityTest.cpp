// The facility buildings on small fixtures built in code: each kind bought by the hero stepping
// onto its plot with its price and not without it or during a wave, its menu opened on the
// next visit; who counts as the hero; a worker house destroyed and bought again, one of no
// gatherable resource refused; the endless mode's free build and the robots it hires. Then the wood worker house on the
// real island through the console: bought, its robot out at work, destroyed by a monster and
// bought again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "audio/SfxController.h"
#include "combat/BuildingFunction.h"
#include "game/CombatFixture.h"
#include "host/physics/CharacterMover.h"
#include "host/physics/Collider.h"
#include "ui/EmphasizeAnimator.h"
#include "ui/UiManager.h"
#include "ui/WorkerMenuManager.h"
#include "world/BlacksmithController.h"
#include "world/HeroHouseController.h"
#include "world/WorkerHouseController.h"
#include "world/WorkerUpgradeHouseController.h"

namespace qv::test {
namespace {

// Adds a facility's controller to its plot, gives it its parts and answers where its built flag is.
using AddController = std::function<bool*(GameObject& plot, GameObject* real, GameObject* basement)>;

bool* AddWorkerHouse(GameObject& plot, GameObject* real, GameObject* basement, ResType type) {
    auto* building = plot.AddComponent<BuildingFunction>();
    building->maxHp = 800.0f;
    building->defaultState = BuildingState::Dead;
    auto* house = plot.AddComponent<WorkerHouseController>();
    house->thisType = type;
    house->realPart = real;
    house->basementPart = basement;
    return &house->isActivated;
}

AddController WorkerHouse(ResType type) {
    return [type](GameObject& plot, GameObject* real, GameObject* basement) { return AddWorkerHouse(plot, real, basement, type); };
}

template <class Facility>
bool* AddFacility(GameObject& plot, GameObject* real, GameObject* basement) {
    auto* facility = plot.AddComponent<Facility>();
    facility->realPart = real;
    facility->basementPart = basement;
    return &facility->isActivated;
}

class FacilityTest : public ::testing::Test, public CombatFixture {
protected:
    FacilityTest() {
        GameObject* owner = GameObject::Find("GameManager");
        sfx = owner->AddComponent<SfxController>();
        ui = owner->AddComponent<UiManager>();
        ui->workerMenuGo.resize(5);
        for (int resID = 2; resID <= 4; ++resID) ui->workerMenuGo[resID] = Menu("WorkerMenu" + std::to_string(resID));
        ui->workerUpgradeMenuGo = Menu("WorkerUpgradeMenu");
        ui->blacksmithMenuGo = Menu("BlacksmithMenu");
        ui->heroUpgradeMenuGo = Menu("HeroUpgradeMenu");
        hero = make("MainPlayer");
        hero->tag = "Player";
        hero->AddComponent<CharacterMover>();
        hero->transform().SetPosition(kAway);
        frames(1);
    }

    GameObject* Menu(const std::string& name) {
        GameObject* menu = make(name);
        menu->SetActive(false);
        return menu;
    }
    // A plot as the templates build one: the purchase volume on the facility's object, the
    // building (with its pulse) and the foundation under it.
    bool* MakePlot(const AddController& add) {
        plot = make("Plot");
        plot->SetActive(false);
        auto* volume = plot->AddComponent<BoxCollider>();
        volume->isTrigger = true;
        volume->size = Vec3(2.0f);
        real = make("RealPart", plot);
        real->AddComponent<EmphasizeAnimator>();
        basement = make("Basement", plot);
        bool* built = add(*plot, real, basement);
        plot->SetActive(true);
        return built;
    }
    void WalkOn() {
        hero->transform().SetPosition(kAway);
        frames(2);
        hero->transform().SetPosition(Vec3(0.0f));
        frames(2);
    }
    // A working worker menu for the resource in place of the bare one; it counts its robots
    // (it has no template to make them from).
    WorkerMenuManager* GiveWorkerMenu(ResType type) {
        auto* menu = make("WorkerMenuOf" + std::to_string(static_cast<int>(type)))->AddComponent<WorkerMenuManager>();
        menu->resType = type;
        ui->workerMenuGo[static_cast<std::size_t>(menu->GetResID())] = &menu->gameObject();
        return menu;
    }
    static int Robots(const WorkerMenuManager& menu) { return menu.upgradeEffect.at(1); }
    int Stock(ResType type) { return gm().resourceManager()->GetResource(static_cast<int>(type)); }
    void SetStock(ResType type, int amount) { gm().resourceManager()->SetResource(static_cast<int>(type), amount); }
    long Played(const std::string& sound) const { return std::count(sfx->played.begin(), sfx->played.end(), sound); }

    static constexpr Vec3 kAway{20.0f, 0.0f, 0.0f};
    SfxController* sfx = nullptr;
    UiManager* ui = nullptr;
    GameObject* hero = nullptr;
    GameObject* plot = nullptr;
    GameObject* real = nullptr;
    GameObject* basement = nullptr;
};

TEST_F(FacilityTest, EachFacilityIsBoughtBetweenWavesForItsPriceAndOpensItsMenuOnTheNextVisit) {
    struct Case {
        const char* what;
        AddController add;
        ResType pays;
        int price;
        std::function<GameObject*(UiManager&)> menu;
    };
    const Case cases[] = {
        {"wood worker house", WorkerHouse(ResType::Wood), ResType::Wood, 10, [](UiManager& u) { return u.workerMenuGo[2].get(); }},
        {"stone worker house", WorkerHouse(ResType::Stone), ResType::Stone, 10, [](UiManager& u) { return u.workerMenuGo[3].get(); }},
        {"crystal worker house", WorkerHouse(ResType::Crystal), ResType::Crystal, 10,
         [](UiManager& u) { return u.workerMenuGo[4].get(); }},
        {"worker-upgrade house", AddFacility<WorkerUpgradeHouseController>, ResType::Wood, 50,
         [](UiManager& u) { return u.workerUpgradeMenuGo.get(); }},
        {"blacksmith", AddFacility<BlacksmithController>, ResType::Crystal, 200, [](UiManager& u) { return u.blacksmithMenuGo.get(); }},
        {"hero house", AddFacility<HeroHouseController>, ResType::Crystal, 200, [](UiManager& u) { return u.heroUpgradeMenuGo.get(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool* built = MakePlot(c.add);
        GameObject* menu = c.menu(*ui);
        frames(1);
        EXPECT_FALSE(real->activeSelf());
        EXPECT_TRUE(basement->activeSelf());

        SetStock(ResType::Money, 100000);  // only the price's own resource counts
        SetStock(c.pays, c.price - 1);
        WalkOn();
        EXPECT_FALSE(*built);
        EXPECT_EQ(Stock(c.pays), c.price - 1);

        SetStock(c.pays, c.price);
        gm().isEnemyWaveIn = true;  // a wave does not stop the purchase
        sfx->played.clear();
        WalkOn();
        gm().isEnemyWaveIn = false;
        EXPECT_TRUE(*built);
        EXPECT_EQ(Stock(c.pays), 0);
        EXPECT_EQ(Stock(ResType::Money), 100000);
        EXPECT_TRUE(real->activeSelf());
        EXPECT_FALSE(basement->activeSelf());
        EXPECT_EQ(Played("BrightBubbleSFX"), 1);
        EXPECT_FALSE(menu->activeSelf());  // the purchase opens nothing

        SetStock(c.pays, c.price);
        gm().isEnemyWaveIn = true;  // a standing facility's menu opens during a wave too
        WalkOn();
        gm().isEnemyWaveIn = false;
        EXPECT_TRUE(menu->activeSelf());
        EXPECT_EQ(Stock(c.pays), c.price);
        EXPECT_EQ(Played("BigBubbleSFX"), 1);
        EXPECT_EQ(Played("BrightBubbleSFX"), 1);

        menu->SetActive(false);
        hero->transform().SetPosition(kAway);
        Destroy(plot);
        frames(1);
    }
}

TEST_F(FacilityTest, ABuildPulsesTheBuildingToOneAndAHalfItsHeight) {
    MakePlot(AddFacility<BlacksmithController>);
    frames(1);
    plot->GetComponent<BlacksmithController>()->Build();
    float tallest = 0.0f;
    for (int i = 0; i < 30; ++i, frames(1)) tallest = std::max(tallest, real->transform().localScale().y);
    EXPECT_NEAR(tallest, 1.5f, 0.03f);
}

// The hero's pick-up and reach volumes are triggers; a robot's body is no hero.
TEST_F(FacilityTest, OnlyTheHerosOwnBodyBuysOnThePlot) {
    bool* built = MakePlot(WorkerHouse(ResType::Wood));
    SetStock(ResType::Wood, 10);
    struct Case {
        const char* what;
        const char* tag;
        bool isTrigger;
        bool buys;
    };
    const Case cases[] = {{"the hero's pick-up volume", "Player", true, false}, {"a robot", "Robot", false, false},
                          {"a body tagged as the hero", "Player", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* other = make("Other");
        other->tag = c.tag;
        other->transform().SetPosition(kAway);
        auto* body = other->AddComponent<SphereCollider>();
        body->isTrigger = c.isTrigger;
        other->AddComponent<Rigidbody>()->isKinematic = true;
        frames(2);
        other->transform().SetPosition(Vec3(0.0f));
        frames(2);
        EXPECT_EQ(*built, c.buys);
        EXPECT_EQ(Stock(ResType::Wood), c.buys ? 0 : 10);
        Destroy(other);
        frames(1);
    }
}

TEST_F(FacilityTest, ADestroyedWorkerHouseShowsItsFoundationAndIsBoughtAgainForTheFullPrice) {
    bool* built = MakePlot(WorkerHouse(ResType::Stone));
    auto* building = plot->GetComponent<BuildingFunction>();
    frames(1);
    EXPECT_EQ(building->state, BuildingState::Dead);  // monsters never choose an empty plot
    plot->GetComponent<WorkerHouseController>()->Build();
    EXPECT_EQ(building->state, BuildingState::Normal);
    EXPECT_EQ(building->nowHP, 800.0f);

    building->GetHit(300.0f);
    building->GetHit(600.0f);
    EXPECT_EQ(building->state, BuildingState::Dead);
    EXPECT_FALSE(*built);
    EXPECT_FALSE(real->activeSelf());
    EXPECT_TRUE(basement->activeSelf());

    SetStock(ResType::Stone, 9);
    WalkOn();
    EXPECT_FALSE(*built);
    SetStock(ResType::Stone, 12);
    WalkOn();
    EXPECT_TRUE(*built);
    EXPECT_EQ(Stock(ResType::Stone), 2);
    EXPECT_EQ(building->state, BuildingState::Normal);
    EXPECT_EQ(building->nowHP, 800.0f);
    EXPECT_TRUE(real->activeSelf());
}

TEST_F(FacilityTest, AWorkerHouseOfNoGatherableResourceCannotBeBought) {
    bool* built = MakePlot(WorkerHouse(ResType::Money));
    for (ResType type : {ResType::Money, ResType::Wood, ResType::Stone, ResType::Crystal}) SetStock(type, 1000);
    WalkOn();
    EXPECT_FALSE(*built);
    for (ResType type : {ResType::Money, ResType::Wood, ResType::Stone, ResType::Crystal}) EXPECT_EQ(Stock(type), 1000);
    EXPECT_TRUE(log.contains("not implemented: a worker house of resource 1"));
}

// In the endless mode with its upgrade owned, every worker house stands a quarter of a second
// after its first frame, free; other facilities wait for the hero.
TEST_F(FacilityTest, TheEndlessAutoBuildPutsUpEveryWorkerHouseFreeAfterAQuarterSecond) {
    struct Case {
        const char* what;
        bool endless;
        int upgrade;
        bool builds;
    };
    const Case cases[] = {{"standard mode", false, 1, false}, {"endless, not owned", true, 0, false}, {"endless, owned", true, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gm().isInEndless = c.endless;
        save->globalUpgradeENDLESS[14] = c.upgrade;
        bool* house = MakePlot(WorkerHouse(ResType::Crystal));
        GameObject* housePlot = plot;
        bool* smithy = MakePlot(AddFacility<BlacksmithController>);
        frames(1);  // the first frame
        frames(static_cast<int>(0.24 / kFrame));
        EXPECT_FALSE(*house);
        frames(static_cast<int>(0.02 / kFrame) + 1);
        EXPECT_EQ(*house, c.builds);
        EXPECT_FALSE(*smithy);
        EXPECT_EQ(Stock(ResType::Crystal), 0);
        Destroy(housePlot);
        Destroy(plot);
        frames(1);
    }
}

// A continued endless level has built its houses already (before their first frame): the free
// build after a quarter second leaves them be, with no second pulse or build sound.
TEST_F(FacilityTest, TheEndlessAutoBuildLeavesAHouseTheContinueBuiltAlone) {
    gm().isInEndless = true;
    save->globalUpgradeENDLESS[14] = 1;
    bool* house = MakePlot(WorkerHouse(ResType::Crystal));
    plot->GetComponent<WorkerHouseController>()->Build();
    ASSERT_TRUE(*house);
    sfx->played.clear();
    frames(static_cast<int>(0.5 / kFrame));
    EXPECT_TRUE(*house);
    EXPECT_EQ(Played("BrightBubbleSFX"), 0);
}

// Each house built by itself hires slot 13's robots, free, one every 0.3 s from 0.5 s after its
// build.
TEST_F(FacilityTest, EndlessWorkerHousesHireTheirRobotsAfterBuildingThemselves) {
    gm().isInEndless = true;
    save->globalUpgradeENDLESS[14] = 1;
    save->globalUpgradeENDLESS[13] = 3;
    std::vector<WorkerMenuManager*> menus;
    std::vector<bool*> houses;
    for (ResType type : {ResType::Wood, ResType::Stone, ResType::Crystal}) {
        menus.push_back(GiveWorkerMenu(type));
        houses.push_back(MakePlot(WorkerHouse(type)));
    }
    SetStock(ResType::Money, 0);
    frames(1);  // the first frame
    int sinceFirst = 0;
    while (!*houses[0] && sinceFirst < 60) frames(1), ++sinceFirst;
    EXPECT_NEAR(sinceFirst * kFrame, 0.25, 0.02);

    struct Check {
        double sinceBuild;
        int robots;
    };
    const Check checks[] = {{0.47, 0}, {0.53, 1}, {0.77, 1}, {0.83, 2}, {1.07, 2}, {1.13, 3}, {2.5, 3}};
    int sinceBuild = 0;
    for (const Check& c : checks) {
        SCOPED_TRACE(c.sinceBuild);
        for (; sinceBuild * kFrame < c.sinceBuild; ++sinceBuild) frames(1);
        for (std::size_t i = 0; i < menus.size(); ++i) {
            EXPECT_TRUE(*houses[i]);
            EXPECT_EQ(Robots(*menus[i]), c.robots) << "menu " << i;
        }
    }
    EXPECT_EQ(Stock(ResType::Money), 0);
}

TEST_F(FacilityTest, OnlyAnEndlessHouseWithTheUpgradeHiresRobotsWhenBuilt) {
    struct Case {
        const char* what;
        bool endless;
        int level;
        int robots;
    };
    const Case cases[] = {{"standard mode", false, 3, 0}, {"endless, level 0", true, 0, 0}, {"endless, level 2", true, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gm().isInEndless = c.endless;
        save->globalUpgradeENDLESS[13] = c.level;
        WorkerMenuManager* menu = GiveWorkerMenu(ResType::Stone);
        MakePlot(WorkerHouse(ResType::Stone));
        frames(1);
        plot->GetComponent<WorkerHouseController>()->Build();
        seconds(1.5);
        EXPECT_EQ(Robots(*menu), c.robots);
        Destroy(plot);
        Destroy(&menu->gameObject());
        frames(1);
    }
}

// The robots outlive their house: bought again, it hires none while its menu counts them.
TEST_F(FacilityTest, AWorkerHouseRebuiltInTheEndlessModeHiresNoMoreRobots) {
    gm().isInEndless = true;
    save->globalUpgradeENDLESS[13] = 2;
    WorkerMenuManager* menu = GiveWorkerMenu(ResType::Wood);
    bool* built = MakePlot(WorkerHouse(ResType::Wood));
    frames(1);
    plot->GetComponent<WorkerHouseController>()->Build();
    seconds(1.5);
    ASSERT_EQ(Robots(*menu), 2);

    plot->GetComponent<BuildingFunction>()->GetHit(100000.0f);
    EXPECT_FALSE(*built);
    SetStock(ResType::Wood, 10);
    WalkOn();
    EXPECT_TRUE(*built);
    seconds(1.5);
    EXPECT_EQ(Robots(*menu), 2);
}

// ---- On the real island

constexpr const char* kWoodHouse = "Island/Chunk_-1_1/RealPart/WoodWorkerHouse";

class FacilityIslandTest : public ::testing::Test, public IslandFixture {
protected:
    FacilityIslandTest() {
        // The house's chunk, and the land that leads there from the main chunk.
        expect("call Island/Chunk_-1_0 ChunkController.BuyChunk true", "ok");
        expect("call Island/Chunk_-1_1 ChunkController.BuyChunk true", "ok");
        frames(2);
        expect("set WaveInfo WaveManager.waveTimeDown 100000", "ok");  // no wave meanwhile
        house = engine.FindByPath(kWoodHouse)->transform().position();
    }
    void expect(const std::string& line, const std::string& answer) { EXPECT_EQ(run(line), answer) << line; }
    static std::string At(Vec3 p) {
        std::ostringstream out;
        out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
        return out.str();
    }
    static std::string Xyz(Vec3 p) {
        std::ostringstream out;
        out << p.x << " " << p.y << " " << p.z;
        return out.str();
    }
    // From the open way along the chunk's axis onto the plot's edge, clear of the house's body.
    void WalkOn() {
        expect("set MainPlayer Transform.position " + At(house + Vec3(2.0f, 0, 0)), "ok");
        frames(2);
        expect("set MainPlayer Transform.position " + At(house + Vec3(1.2f, 0, 0)), "ok");
        frames(2);
        expect("set MainPlayer Transform.position " + At(house + Vec3(2.0f, 0, 0)), "ok");
    }
    void SetWood(int amount) { expect("call GameManager ResourceManager.SetResource 2 " + std::to_string(amount), "ok"); }
    std::string Wood() { return run("get GameManager ResourceManager.resources[2]"); }
    std::string House(const std::string& field) { return run(std::string("get ") + kWoodHouse + " " + field); }
    bool Until(const std::function<bool()>& done, double timeout) {
        for (int i = 0; i < static_cast<int>(timeout / kFrame); ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    Vec3 house{0.0f};
};

TEST_F(FacilityIslandTest, TheWoodWorkerHouseIsBoughtItsRobotWorksAndAMonsterDestroysItUntilItIsBoughtAgain) {
    SetWood(9);
    WalkOn();
    expect(std::string("get ") + kWoodHouse + " WorkerHouseController.isActivated", "ok false");
    SetWood(10);
    WalkOn();
    EXPECT_EQ(House("WorkerHouseController.isActivated"), "ok true");
    EXPECT_EQ(Wood(), "ok 0");
    EXPECT_EQ(House("BuildingFunction.state"), "ok Normal");
    expect(std::string("active ") + kWoodHouse + "/RealPart", "ok true");
    expect(std::string("active ") + kWoodHouse + "/Basement", "ok false");

    // A robot made where the worker menu makes the house's robots, in front of its door, walks
    // out round the house to a tree and back to the warehouse with what it cut.
    const Vec3 door = engine.FindByPath(std::string(kWoodHouse) + "/RobotGenPoint")->transform().position();
    const std::string made = run("spawn WorkerRobot " + Xyz(door));
    ASSERT_TRUE(made.starts_with("ok ")) << made;
    const std::string robot = made.substr(3) + "/Robot";
    expect("set " + robot + " RobotController.robotType Wood", "ok");
    EXPECT_TRUE(Until([&] { return run("get " + robot + " RobotController.state") == "ok AttackResource"; }, 20.0));
    EXPECT_TRUE(Until([&] { return Wood() != "ok 0"; }, 90.0));

    // A monster by the house takes it for the nearest building and brings it down.
    expect("call MainPlayer/AttackRange GameObject.SetActive false", "ok");  // the hero keeps out of it
    expect(std::string("set ") + kWoodHouse + " BuildingFunction.nowHP 1", "ok");
    const std::string spawned = run("spawn TestMonster " + Xyz(house + Vec3(-1.6f, 0, 0)));
    ASSERT_TRUE(spawned.starts_with("ok ")) << spawned;
    const std::string monster = spawned.substr(3) + "/Monster";
    frames(2);
    EXPECT_EQ(run("get " + monster + " FightFunction.atkTarget"), std::string("ok ") + kWoodHouse);
    EXPECT_TRUE(Until([&] { return House("BuildingFunction.state") == "ok Dead"; }, 20.0));
    EXPECT_EQ(House("WorkerHouseController.isActivated"), "ok false");
    expect(std::string("active ") + kWoodHouse + "/RealPart", "ok false");
    expect(std::string("active ") + kWoodHouse + "/Basement", "ok true");
    EXPECT_NE(run("get " + robot + " RobotController.state"), "ok Stationed");  // its robot keeps working
    expect("call " + monster + " FightFunction.GetHit 100000", "ok");

    SetWood(10);
    WalkOn();
    EXPECT_EQ(House("WorkerHouseController.isActivated"), "ok true");
    EXPECT_EQ(Wood(), "ok 0");
    EXPECT_EQ(House("BuildingFunction.state"), "ok Normal");
    EXPECT_EQ(House("BuildingFunction.nowHP"), "ok 800");
    SetWood(10);
    WalkOn();  // onto the standing house: its menu, never a second purchase
    EXPECT_EQ(Wood(), "ok 10");
}

}  // namespace
}  // namespace qv::test
