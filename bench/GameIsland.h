#pragma once
// The real island for the game benchmarks: the main scene, headless, every chunk bought, and
// worker robots set to work on it.
#include "core/GameClasses.h"
#include "core/GameManager.h"
#include "host/core/Engine.h"
#include "host/scene/SceneLoader.h"
#include "world/ChunkController.h"
#include "world/RobotController.h"

namespace qv::bench {

constexpr double kFrame = 1.0 / 60.0;

// The main scene with every chunk bought.
inline void OpenTheIsland(Engine& engine) {
    GameManager::isAppQuiting = false;
    GameManager::m_Instance = nullptr;
    RegisterGameClasses();
    engine.LoadFirstScene("MainScene");
    engine.RunFrame(kFrame);
    for (auto& row : GameManager::Instance()->Chunks)
        for (const Ref<GameObject>& cell : row)
            if (GameObject* go = cell.get()) go->GetComponent<ChunkController>()->BuyChunk(true);
    for (int i = 0; i < 120; ++i) engine.RunFrame(kFrame);  // the pulses settle, the mesh is rebuilt
}

// Robots of the three kinds in turn, made in the middle of the chunks as worker houses would
// make them.
inline void MakeRobots(int count) {
    const ResType kinds[] = {ResType::Wood, ResType::Stone, ResType::Crystal};
    for (int i = 0; i < count; ++i) {
        const int chunk = i % 25;
        const Vec3 at(5.0f * (chunk % 5 - 2) + 0.5f * (i / 25), 0.0f, 5.0f * (chunk / 5 - 2));
        GameObject* made = Instantiate(TemplateRef{"WorkerRobot"}, at);
        made->FindChild("Robot")->GetComponent<RobotController>()->robotType = kinds[i % 3];
    }
}

}  // namespace qv::bench
