#include "core/GameClasses.h"

#include "combat/CombatClasses.h"
#include "core/GameManager.h"
#include "core/ResourceManager.h"
#include "core/SaveManager.h"
#include "core/StoreController.h"
#include "host/core/Engine.h"
#include "host/core/Registry.h"
#include "ui/ExtendCanvasController.h"
#include "ui/UiAnimators.h"
#include "ui/UiManager.h"
#include "world/CameraFollow.h"
#include "world/ChunkController.h"
#include "world/GatherClasses.h"
#include "world/InputManager.h"
#include "world/PlayerController.h"
#include "world/ResPointController.h"
#include "world/TopDownCamera.h"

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
    Registry::Add<ResPointController>("ResPointController");
    Registry::Add<PlayerController>("PlayerController");
    Registry::Add<ResPointDetector>("ResPointDetector");
    Registry::Add<InputManager>("InputManager");
    Registry::Add<TopDownCamera>("TopDownCamera");
    Registry::Add<CameraFollow>("CameraFollow");
    RegisterWorldGatherClasses();
    RegisterCombatClasses();
    if (Engine::exists()) Engine::current().AddFirstSceneHook(EnterLevelIfFirstSceneIsMain);
}

}  // namespace qv
