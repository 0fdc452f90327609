#pragma once
// A level for combat tests: the test data's templates (projectiles among them), a ledger, a save
// manager for the global upgrades, and plain monsters.
#include <filesystem>

#include "combat/EnemyController.h"
#include "combat/FightFunction.h"
#include "core/SaveManager.h"
#include "game/GameFixture.h"
#include "host/core/Application.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"

namespace qv::test {

struct CombatFixture : GameFixture {
    CombatFixture() {
        // The test data's projectiles: "TestArrow" has no volume and sticks, "TestShell" bursts
        // over what its volume of radius 2 holds and leaves a "TestBoom".
        Application::SetContentDirectory(std::filesystem::path(QUORVALE_TEST_DATA_DIR) / "content");
        EnterLevelWithLedger();
        save = gm().gameObject().AddComponent<SaveManager>();
        frames(1);  // the ledger's first frame
    }
    ~CombatFixture() { Application::SetContentDirectory({}); }

    // A monster's body one level below its top object, solid and moving (kinematic); no agent,
    // no animator.
    FightFunction* MakeMonster(Vec3 at, CharType type = CharType::Chest) {
        GameObject* top = make("Monster");
        top->transform().SetPosition(at);
        GameObject* body = make("Body", top);
        body->AddComponent<Rigidbody>()->isKinematic = true;
        body->AddComponent<BoxCollider>();
        body->AddComponent<EnemyController>();
        auto* fight = body->AddComponent<FightFunction>();
        fight->charType = type;
        fight->charGenre = CharGenre::Enemy;
        return fight;
    }

    SaveManager* save = nullptr;
};

}  // namespace qv::test
