#include "core/StartScene.h"

#include "core/GameManager.h"
#include "host/core/Engine.h"

namespace qv {

void StartScene::Initialize() {
    const std::string name = Engine::current().activeSceneName();
    if (isRedirectToMenu) {
        if (name != "MenuScene") Engine::current().LoadScene("MenuScene");
        return;
    }
    if (isReadingSave) ReadSave();
    EnterAsTheFlowWould(name);
}

void StartScene::ReadSave() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    gm->LoadSave();
    gm->isInLevel = false;
    gm->isInEndless = false;
}

// The manager's state as the scene-change routine into that scene leaves it; a scene outside
// the game's chain (a test's own) leaves the manager alone.
void StartScene::EnterAsTheFlowWould(const std::string& sceneName) {
    const bool endlessStore = sceneName == "StoreSceneENDLESS";
    if (sceneName != "MainScene" && sceneName != "StoreScene" && !endlessStore && sceneName != "WinScene" &&
        sceneName != "LoseScene")
        return;
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (sceneName == "MainScene") {
        gm->EnterLevel();
    } else if (sceneName == "WinScene") {
        gm->gameState = GameState::WinScene;
    } else if (sceneName == "LoseScene") {
        gm->gameState = GameState::LoseScene;
    } else {
        gm->isInEndless = endlessStore;
        gm->gameState = GameState::StoreScene;
    }
}

}  // namespace qv
