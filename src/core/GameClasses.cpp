#include "core/GameClasses.h"

#include "core/GameManager.h"
#include "core/ResourceManager.h"
#include "core/SaveManager.h"
#include "core/StoreController.h"
#include "host/Engine.h"
#include "host/Registry.h"
#include "ui/ExtendCanvasController.h"
#include "ui/UiAnimators.h"
#include "ui/UiManager.h"
#include "world/ChunkController.h"

namespace qv {

namespace {

// A run that starts on the level itself (development, tests) enters it as the scene flow would.
void EnterLevelIfFirstSceneIsMain() {
    if (Engine::current().activeSceneName() != "MainScene") return;
    if (GameManager* gm = GameManager::Instance()) gm->EnterLevel();
}

}  // namespace

void RegisterGameClasses() {
    RegisterHostClasses();
    Registry::Add<GameManager>("GameManager");
    Registry::Add<SaveManager>("SaveManager");
    Registry::Add<ResourceManager>("ResourceManager");
    Registry::Add<StoreController>("StoreController");
    Registry::Add<ChunkController>("ChunkController");
    Registry::Add<DetectorController>("DetectorController");
    Registry::Add<UiManager>("UiManager");
    Registry::Add<ExtendCanvasController>("ExtendCanvasController");
    RegisterUiAnimatorClasses();
    if (Engine::exists()) Engine::current().AddFirstSceneHook(EnterLevelIfFirstSceneIsMain);
}

}  // namespace qv
