/*
 * Binds the component types of the game to string names in the registry. The host's classes go
 * first, then the game's own, some added directly and some through the functions of the UI
 * animators, the upgrade menus, gathering, facilities and combat. Last, StartScene::Initialize is
 * handed to the engine as a hook for the first scene.
 */
#include "core/GameClasses.h"

#include "ads/AdManager.h"
#include "ads/MedleyScript.h"
#include "audio/AudioManager.h"
#include "audio/MusicManager.h"
#include "audio/SfxController.h"
#include "audio/SfxManager.h"
#include "combat/CombatClasses.h"
#include "core/GameManager.h"
#include "core/GameSettings.h"
#include "core/GlobalUpgradeManager.h"
#include "core/ResourceManager.h"
#include "core/SaveManager.h"
#include "core/StartScene.h"
#include "core/StoreController.h"
#include "core/VersionManager.h"
#include "host/core/Engine.h"
#include "host/core/Registry.h"
#include "ui/ButtonMenuController.h"
#include "ui/ExtendCanvasController.h"
#include "ui/LeaveMenuController.h"
#include "ui/UiAnimators.h"
#include "ui/UiManager.h"
#include "ui/UpgradeMenus.h"
#include "world/CameraFollow.h"
#include "world/ChunkController.h"
#include "world/FacilityClasses.h"
#include "world/GatherClasses.h"
#include "world/InputManager.h"
#include "world/PlayerController.h"
#include "world/ResPointController.h"
#include "world/TopDownCamera.h"

namespace qv {

void RegisterGameClasses() {
    RegisterHostClasses();
    // The string is the registered name. It matches the C++ type in each of these lines, but
    // nothing ties the two together: renaming a type leaves its registered name unchanged.
    Registry::Add<GameManager>("GameManager");
    Registry::Add<SaveManager>("SaveManager");
    Registry::Add<GlobalUpgradeManager>("GlobalUpgradeManager");
    Registry::Add<GameSettings>("GameSettings");
    Registry::Add<ResourceManager>("ResourceManager");
    Registry::Add<StoreController>("StoreController");
    Registry::Add<ChunkController>("ChunkController");
    Registry::Add<DetectorController>("DetectorController");
    Registry::Add<VersionManager>("VersionManager");
    Registry::Add<UiManager>("UiManager");
    Registry::Add<ButtonMenuController>("ButtonMenuController");
    Registry::Add<LeaveMenuController>("LeaveMenuController");
    Registry::Add<ExtendCanvasController>("ExtendCanvasController");
    Registry::Add<SfxManager>("SfxManager");
    Registry::Add<SfxController>("SfxController");
    Registry::Add<MusicManager>("MusicManager");
    Registry::Add<AudioManager>("AudioManager");
    Registry::Add<AdManager>("AdManager");
    Registry::Add<MedleyScript>("MedleyScript");
    // These classes are listed in functions of their own, so look there as well when a class name
    // seems to be absent here.
    RegisterUiAnimatorClasses();
    RegisterUpgradeMenuClasses();
    Registry::Add<ResPointController>("ResPointController");
    Registry::Add<PlayerController>("PlayerController");
    Registry::Add<ResPointDetector>("ResPointDetector");
    Registry::Add<InputManager>("InputManager");
    Registry::Add<TopDownCamera>("TopDownCamera");
    Registry::Add<CameraFollow>("CameraFollow");
    RegisterWorldGatherClasses();
    RegisterWorldFacilityClasses();
    RegisterCombatClasses();
    // Without an engine the registration still completes and only the hook is left out. Initialize
    // is passed as a function here, not called.
    if (Engine::exists()) Engine::current().AddFirstSceneHook(StartScene::Initialize);
}

}  // namespace qv
