#pragma once
// A level with the carriers of resources: the hero, robots and their pockets, and the warehouse
// with its delivery detector, laid out as the island's data lays them out.
#include <string>

#include "game/GameFixture.h"
#include "host/navigation/NavAgent.h"
#include "host/physics/CharacterMover.h"
#include "host/physics/Collider.h"
#include "host/ui/Text.h"
#include "ui/EmphasizeAnimator.h"
#include "world/GatherClasses.h"
#include "world/PlayerController.h"
#include "world/PocketController.h"
#include "world/RobotController.h"
#include "world/Warehouse.h"

namespace qv::test {

struct GatherFixture : GameFixture {
    GatherFixture() : ledger(EnterLevelWithLedger()) { RegisterWorldGatherClasses(); }

    // A pocket display following `carrier`, tagged as its carrier's kind, with a text and icons.
    PocketController* MakePocket(GameObject* carrier, const std::string& tag, Vec3 scale = Vec3(1.0f)) {
        GameObject* display = make(carrier->name + "Pocket");
        display->tag = tag;
        display->transform().SetLocalScale(scale);
        auto* pocket = display->AddComponent<PocketController>();
        pocket->followTarget = carrier;
        pocket->textGo = make("Text", display);
        pocket->textGo->AddComponent<Text>();
        pocket->woodGo = make("WoodIcon", display);
        pocket->stoneGo = make("StoneIcon", display);
        pocket->crystalGo = make("CrystalIcon", display);
        return pocket;
    }

    PlayerController* MakeHero(Vec3 at = Vec3(0.0f)) {
        GameObject* hero = make("MainPlayer");
        hero->tag = "Player";
        hero->transform().SetPosition(at);
        hero->AddComponent<CharacterMover>();
        auto* player = hero->AddComponent<PlayerController>();
        player->pocketCanvas = &MakePocket(hero, "Player")->gameObject();
        return player;
    }

    // A robot of `kind`; it registers with the manager on its first frame.
    RobotController* MakeRobot(const std::string& name, Vec3 scale = Vec3(1.0f), ResType kind = ResType::Wood) {
        GameObject* go = make(name);
        go->tag = "Robot";
        go->transform().SetLocalScale(scale);
        go->AddComponent<BoxCollider>();
        go->AddComponent<NavAgent>();
        auto* robot = go->AddComponent<RobotController>();
        robot->robotType = kind;
        robot->pocketCanvas = &MakePocket(go, "Robot")->gameObject();
        return robot;
    }

    // The warehouse at `at`: its name label's trigger volume, the entry point, the model that
    // pulses, and the delivery detector at the door.
    StockDetector* MakeWarehouse(Vec3 at) {
        GameObject* house = make("Warehouse");
        house->transform().SetPosition(at);
        auto* area = house->AddComponent<BoxCollider>();
        area->isTrigger = true;
        area->size = Vec3(8, 2, 8);
        auto* warehouse = house->AddComponent<WarehouseController>();
        warehouse->nameGo = make("Name", house);
        warehouse->nameGo->SetActive(false);
        warehouse->entryGo = make("Entry", house);
        warehouse->entryGo->transform().SetLocalPosition(Vec3(0, 0, -3));
        GameObject* model = make("Model", house);
        model->AddComponent<EmphasizeAnimator>();
        GameObject* door = make("StockDetector", house);
        door->transform().SetLocalPosition(Vec3(0, 0, -3));
        auto* box = door->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = Vec3(2, 2, 2);
        auto* detector = door->AddComponent<StockDetector>();
        detector->warehouseGo = model;
        warehouse->stockDetectorGo = door;
        return detector;
    }

    static std::string TextOf(const PocketController& pocket) { return pocket.textGo->GetComponent<Text>()->text; }

    ResourceManager& ledger;
};

}  // namespace qv::test
