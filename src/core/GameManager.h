#pragma once
// The one shared object of the game: mode, cycle and glory state, the level-wide tables, the
// registries of the current level's live objects, and small shared utilities. It lives on the
// kept object "GameManagerGO" for the whole run; everything reaches it through Instance().
#include <array>
#include <string>
#include <vector>

#include "core/CycleStatistics.h"
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class AdManager;
class ButtonMenuController;
class GlobalUpgradeManager;
class MusicManager;
class ResourceManager;
class RobotController;
class SaveManager;
class SfxController;
class SfxManager;
class UiManager;
class WaveManager;

class GameManager final : public Component {
public:
    enum class ResType { Money = 1, Wood = 2, Stone = 3, Crystal = 4, Glory = 5 };
    enum class CharType {
        Player = 0, Slime = 1, Turtle = 2, Boxer = 3, Chest = 4, Grunt = 5,
        GiantBoxer = 6, Wizard = 7, GiantWizard = 8, Gunner = 9, McGunner = 10
    };
    enum class CharGenre { Player = 0, Fighter = 1, Enemy = 2 };
    // Who struck a blow: a kill counts for the one that struck the last.
    enum class KillerKind { Monster = 0, Hero = 1, Tower = 2, Gunner = 3, Thorns = 4 };
    enum class GameState { MenuScene = 0, StoreScene = 1, MainScene = 2, WinScene = 3, LoseScene = 4 };

    using PriceTable = std::array<int, 13>;
    using ObjectList = std::vector<Ref<GameObject>>;
    template <class T>
    using Grid = std::array<std::array<T, 10>, 10>;

    // The manager, found on "GameManagerGO" or made there; none while the application quits.
    static GameManager* Instance();
    static inline Ref<GameManager> m_Instance;
    static inline bool isAppQuiting = false;

    // Game-wide and cycle state.
    int gameCycleNum = 1;
    int gloryStorage = 0;
    int gloryLastCycle = 0;
    int gloryBeforeLastCycle = 0;
    int gloryStorageENDLESS = 0;
    int gloryLastCycleENDLESS = 0;
    int gloryBeforeLastCycleENDLESS = 0;
    bool isDoubled = false;
    bool isDoubledENDLESS = false;
    int mapID = 1;
    bool isWin = false;
    bool isLose = false;
    bool isFinish = false;
    bool isLevelEnding = false;  // a win or lose routine is under way: nothing else ends the level
    int maxIntNum = 2100000000;
    int advanceLayerIns = 0;

    // Caches of the lookups by name.
    Ref<GameObject> mainPlayerIns;
    Ref<ResourceManager> resMgrIns;
    Ref<UiManager> uiMgr;
    Ref<ButtonMenuController> btnCon;
    Ref<GameObject> audioManagerIns;
    Ref<GameObject> warehouseIns;
    Ref<WaveManager> waveManagerIns;
    bool audioManagerExist = false;

    Grid<Ref<GameObject>> Chunks{};
    int currentResTypeNum = 4;
    GameState gameState = GameState::MenuScene;
    bool isFirstFrameInMain2 = false;
    bool isFirstWoodStore = false;
    bool isNeedToReloadIns = false;
    bool isPlayerFight = false;

    // Build prices by resource kind.
    PriceTable woodWorkerHouseCost{};
    PriceTable stoneWorkerHouseCost{};
    PriceTable crystalWorkerHouseCost{};
    PriceTable workerUpgradeHouseCost{};
    PriceTable barrierCost{};
    PriceTable heroHouseCost{};
    PriceTable blacksmithCost{};
    PriceTable towerCost{};

    int playerPocketSize = 0;
    int robotPocketSize = 0;
    int robotSpeedBuff = 0;
    std::array<int, 5> resPointStockNum{};
    std::array<float, 5> resPointReviveTime{};
    std::array<float, 5> resPointProductRate{};

    // Registries of the current level (references only; the owners remove themselves).
    std::array<ObjectList, 6> resPoints{};
    std::array<ObjectList, 6> ownerlessReses{};
    ObjectList robots;
    ObjectList enemies;
    ObjectList buildings;
    ObjectList monsterGen;
    ObjectList gunners;
    ObjectList barriers;

    bool isPlayerSkillLearned = false;
    bool isEnemyWaveIn = false;
    float playerSpeedRate = 0.0f;
    bool isCheat = false;
    float globalVolume = 1.0f;
    bool isStationed = false;
    bool isInLevel = false;
    bool isInEndless = false;
    bool isMonsterAct = false;
    bool isFading = false;  // a fade to black is under way or has not been undone by a fade-in

    // What the current level's fights came to, cleared when a level starts: monsters killed by
    // whoever struck the last blow, monsters released, buildings destroyed, what the kills paid.
    int killsByHero = 0;
    int killsByTower = 0;
    int killsByGunner = 0;
    int killsByThorns = 0;
    int monstersReleased = 0;
    int buildingsLost = 0;
    int gloryFromKills = 0;
    int crystalFromKills = 0;
    // The end-of-cycle statistics: what the tally lacks, and the last ended level's record.
    CycleStatistics cycleStats;

    // In-level snapshot for saving.
    Grid<bool> isChunkAct{};
    std::array<std::array<int, 5>, 10> workerMenuEffect{};
    std::array<int, 5> workerUpgradeMenuEffect{};
    std::array<std::array<int, 10>, 5> towerEffect{};
    std::array<int, 5> heroEffect{};
    std::array<int, 5> blacksmithEffect{};
    std::array<int, 5> barrierEffect{};
    std::array<int, 10> resStorage{};

    // Lookups.
    UiManager* uiManager();
    ResourceManager* resourceManager();
    GameObject* mainPlayer();
    GameObject* warehouse();
    // The status button menu on "ButtonMenu"; none outside a main scene.
    ButtonMenuController* buttonMenuController();
    SaveManager* saveManager();
    GlobalUpgradeManager* globalUpgrades();  // the companion that applies upgrades at level start
    AdManager* adManager();                  // the rewarded videos' front end, on the manager object
    // The music and the effect settings on the audio object; none while there is no audio object.
    MusicManager* musicManager();
    SfxManager* sfxManager();
    // The manager's own sound player (money, developer keys).
    SfxController* sfxPlayer();
    // The wave schedule on "WaveInfo"; none outside a main scene.
    WaveManager* waveManager();
    GameObject* audioManager();
    int advanceLayer();
    int advanceRate();

    // Registries.
    void RegisterRobot(GameObject* go) { robots.push_back(go); }
    void RegisterEnemy(GameObject* go) { enemies.push_back(go); }
    void RegisterBuilding(GameObject* go) { buildings.push_back(go); }
    void RegisterGunner(GameObject* go) { gunners.push_back(go); }
    void RegisterBarrier(GameObject* go) { barriers.push_back(go); }
    void RegisterChunk(int coX, int coZ, GameObject* go);
    void RegisterResPoint(GameObject* resPoint, int resID);
    void RegisterMonsterGen(GameObject* go);
    bool RegisterWoodStore();

    // The level's tally (see the fields above); a credited kill also counts by `kind`.
    void CountKill(KillerKind killer, CharType kind);
    void CountKillPay(int glory, int crystal);
    void ClearLevelTally();
    // The waves of the current level beaten so far (a wave under way is not yet).
    int WavesBeaten();
    // The level just ended (its glory settled) becomes the last cycle's statistics, in the store.
    void KeepCycleStatistics();

    // Shared utilities.
    float CalDamage(float atk, float defRate);
    static std::string FormatNumber(int oriNum);
    static std::string FormatTime(int t);
    static bool IsEliteEnemy(int type);
    static int GetMonsterID(int type);
    static CharType GetMonsterByID(int id);
    static int GetResID(int resType);

    // Whether the ledger holds a price of every resource kind in play, and paying it (without a
    // check: a stock may go below zero).
    bool CanAfford(const PriceTable& price);
    void Pay(const PriceTable& price);

    // Level-wide actions.
    void SetRobotSpeedBuff(int newBuff);
    void SetRobotPocketSize(int newSize);
    void SetPlayerPocketSize(int newSize);
    void CallbackRobot();
    void ReleaseRobot();
    void PlayerLookAt(const Vec3& target);
    void UpdateAllChunk();

    // Scene changes: each starts a routine on the manager that fades out, settles what the
    // change settles and loads the scene; it runs on across the load it asks for.
    void LoadMainScene() { StartRoutine(LoadMainSceneImp()); }
    void LoadWinScene();
    void LoadLoseScene();
    void LoadStoreScene(bool isEndless) { StartRoutine(LoadStoreSceneImp(isEndless)); }
    void LoadModeScene() { StartRoutine(LoadModeSceneImp()); }
    void LoadMenuScene() { StartRoutine(LoadMenuSceneImp()); }
    void ExitGame();

    // The end of a cycle, each once per cycle: a won 20-wave cycle, a lost level, a finished
    // shorter cycle.
    void Win();
    void Lose();
    void Finish();

    // The last cycle's glory paid a second time for a rewarded video, once per store visit.
    void RequestDoubleGlory();
    void ApplyDoubleGlory() { StartRoutine(ApplyDoubleGloryImp()); }
    Routine ApplyDoubleGloryImp();

    // The save manager's save, load and reset, where the manager has its save manager.
    void SaveNow();
    void LoadSave();
    void ResetSave();
    // The in-level snapshot from the live level, and the live level rebuilt from it by free
    // purchases through the level's own menus, silently (a main scene just loaded).
    void GetInLevelData();
    void ApplyInLevelData();

    // Resource actions (the developer keys use them; scenes may bind them to buttons).
    void AddResource() { AddResource(1); }
    void AddResource(int rate) { AddResourceImp(rate); }
    void AddResourceImp(int rate);
    void AddCrys(int num);
    void AddGlory(int num);
    int DealOverflow(int num) const { return num < 0 || num > maxIntNum ? maxIntNum : num; }

    // Entering a level: empty registries, level-start flags and tables, the cycle settled when
    // it is entered from a store, state MainScene.
    void EnterLevel();
    void WriteLevelStartTables();
    void EmptyRegistries();
    void SetNeedToReload(bool value);  // also logs the change

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(ClassInfo<GameManager>& c);

private:
    void MainSceneKeys();
    void StoreSceneKeys();
    std::vector<RobotController*> LiveRobots() const;
    Routine AutoSave();
    Routine ReloadWatcher();
    bool IsLevelStarted();
    Routine LoadMainSceneImp();
    Routine LoadWinSceneImp();
    Routine LoadLoseSceneImp();
    Routine LoadStoreSceneImp(bool isEndless);
    Routine LoadModeSceneImp();
    Routine LoadMenuSceneImp();
    Routine ExitGameImp();
    void FadeToBlack(float seconds);
    int GloryCounter();
    void SettlePurse();
    void SettleEndlessBonus();
    void PlayMoneySound();
};

using ResType = GameManager::ResType;
using GameState = GameManager::GameState;

void RegisterCoreClasses();

}  // namespace qv
