/*
 * Keeps the state that the whole game shares in one object that survives scene loads: price and
 * stock tables, registries of level objects, kill tallies and mode flags. EnterLevel resets what
 * belongs to a level, after which Update branches on the game state each frame. Two endless
 * routines started in Awake save the level at intervals and restore a saved one on request. Other
 * components are found by object name and cached. At the end of the path the tallies go through
 * KeepCycleStatistics into the store, and Describe exposes fields and operations by name.
 */
#include "core/GameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "ads/AdManager.h"
#include "audio/MusicManager.h"
#include "audio/SfxController.h"
#include "audio/SfxManager.h"
#include "combat/WaveManager.h"
#include "core/GameSettings.h"
#include "core/GlobalUpgradeManager.h"
#include "core/ResourceManager.h"
#include "core/SaveManager.h"
#include "core/Wrapping.h"
#include "host/core/Application.h"
#include "host/core/Codec.h"
#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/input/Input.h"
#include "host/scene/SceneLoader.h"
#include "host/storage/Storage.h"
#include "ui/ButtonMenuController.h"
#include "ui/SettingsMenu.h"
#include "ui/UiManager.h"
#include "world/ChunkController.h"
#include "world/PlayerController.h"
#include "world/PocketController.h"
#include "world/RobotController.h"
#include "world/Warehouse.h"

namespace qv {

namespace {

// The manager object with its companions, as the game's data describes it; a bare object when
// the data has none (unit tests).
GameObject* MakeManagerObject() {
    if (ContentFileExists("templates", "GameManagerGO", ".json")) {
        GameObject* go = Instantiate(TemplateRef{"GameManagerGO"}, Vec3(0.0f));
        // Instance() looks the manager up by this name, so the object made from the template must
        // carry it.
        go->name = "GameManagerGO";
        return go;
    }
    return GameObject::Create("GameManagerGO");
}

template <class T>
T* CachedComponentOn(Ref<T>& cache, const char* objectName) {
    // A miss is not remembered: while the cache is empty, each call searches again, so an object
    // that appears later is still found.
    if (!cache) {
        GameObject* go = GameObject::Find(objectName);
        cache = go ? go->GetComponent<T>() : nullptr;
    }
    return cache.get();
}

GameObject* CachedObject(Ref<GameObject>& cache, const char* objectName) {
    if (!cache) cache = GameObject::Find(objectName);
    return cache.get();
}

// x (from 1 to below 1000) with `decimals` decimals, as the number formats "#0.0" and "#0"
// write a float: cut to its seven significant digits, then rounded half away from zero.
std::string FixedDecimals(float x, int decimals) {
    char sci[32];
    std::snprintf(sci, sizeof sci, "%.6e", static_cast<double>(x));  // d.dddddde+XX
    // atoll stops at the point and at the e, so the leading digit and the six after it join into
    // one whole number: 12.3456 is printed as 1.234560e+01 and gives 1 * 1000000 + 234560 =
    // 1234560.
    const long long digits = std::atoll(sci) * 1000000 + std::atoll(sci + 2);
    const int exponent = std::atoi(std::strchr(sci, 'e') + 1);
    long long dropped = 1;  // 10 to the number of digits past the last kept one
    // For 12.3456 without decimals the exponent is 1, the loop runs five times and dropped is
    // 100000; kept is then (1234560 + 50000) / 100000 = 12. For 1.25 with one decimal, dropped is
    // also 100000 and kept is 1300000 / 100000 = 13.
    for (int i = exponent + decimals; i < 6; ++i) dropped *= 10;
    const long long kept = (digits + dropped / 2) / dropped;
    char text[32];
    // The second form splits off exactly one decimal, 13 becoming 1.3, so decimals has to be 0 or
    // 1.
    if (decimals == 0) std::snprintf(text, sizeof text, "%lld", kept);
    else std::snprintf(text, sizeof text, "%lld.%lld", kept / 10, kept % 10);
    return text;
}

// The format "#00": the sign, then at least two digits.
std::string TwoDigits(int n) {
    char text[16];
    // The value is widened before llabs because the smallest int has no positive counterpart in 32
    // bits. The sign is written apart so that it does not use up one of the two digits: -5 gives
    // -05.
    std::snprintf(text, sizeof text, "%s%02lld", n < 0 ? "-" : "", std::llabs(static_cast<long long>(n)));
    return text;
}

}  // namespace

GameManager* GameManager::Instance() {
    // While quitting, or without an engine, the caller gets whatever is cached, possibly null;
    // nothing is searched for or created.
    if (isAppQuiting || !Engine::exists()) return m_Instance.get();
    if (!m_Instance) {
        GameObject* go = GameObject::Find("GameManagerGO");
        GameManager* found = go ? go->GetComponent<GameManager>() : nullptr;
        if (found) {
            // A manager already in the scene is adopted before a new one is made, and from then on
            // it is kept across loads.
            KeepAcrossLoads(go);
            m_Instance = found;
        } else {
            go = MakeManagerObject();
            KeepAcrossLoads(go);
            found = go->GetComponent<GameManager>();
            // The template may bring its own GameManager, so one is added only when none is found;
            // otherwise the object would carry two.
            m_Instance = found ? found : go->AddComponent<GameManager>();
        }
    }
    return m_Instance.get();
}

void GameManager::Awake() {
    Application::SetTargetFrameRate(60);
    // Undoes what OnDestroy set, so that Instance() can search and create again once a manager is
    // awake.
    isAppQuiting = false;
    // Both routines loop without end and test the game's state themselves, so they are started
    // once here and not for each level.
    StartRoutine(AutoSave());
    StartRoutine(ReloadWatcher());
}

void GameManager::OnDestroy() {
    // From here on Instance() only hands out the cached pointer, so a call made during teardown
    // does not bring a new manager to life.
    isAppQuiting = true;
}

// Lookups -----------------------------------------------------------------------------------

UiManager* GameManager::uiManager() { return CachedComponentOn(uiMgr, "GameManager"); }
// The object "GameManager" searched for here is not the manager's own object, which is named
// "GameManagerGO". The UI manager is looked up on the same object.
ResourceManager* GameManager::resourceManager() { return CachedComponentOn(resMgrIns, "GameManager"); }
GameObject* GameManager::mainPlayer() { return CachedObject(mainPlayerIns, "MainPlayer"); }
GameObject* GameManager::warehouse() { return CachedObject(warehouseIns, "Warehouse"); }
WaveManager* GameManager::waveManager() { return CachedComponentOn(waveManagerIns, "WaveInfo"); }

GameObject* GameManager::audioManager() {
    if (!audioManagerIns) {
        audioManagerIns = GameObject::Find("AudioManager");
        // The flag changes only when a search has run, so it tells the outcome of the latest
        // search.
        audioManagerExist = audioManagerIns.get() != nullptr;
    }
    return audioManagerIns.get();
}

ButtonMenuController* GameManager::buttonMenuController() { return CachedComponentOn(btnCon, "ButtonMenu"); }

// These four companions sit on the manager's own object, so they need no search by name. Each is
// null when the object does not carry it, as with a bare manager, and callers test for that.
SaveManager* GameManager::saveManager() { return gameObject().GetComponent<SaveManager>(); }
GlobalUpgradeManager* GameManager::globalUpgrades() { return gameObject().GetComponent<GlobalUpgradeManager>(); }
AdManager* GameManager::adManager() { return gameObject().GetComponent<AdManager>(); }
SfxController* GameManager::sfxPlayer() { return gameObject().GetComponent<SfxController>(); }

MusicManager* GameManager::musicManager() {
    // Goes through the cached audio object, so music and sound effects share one lookup; a scene
    // without that object gives null.
    GameObject* audio = audioManager();
    return audio ? audio->GetComponent<MusicManager>() : nullptr;
}

SfxManager* GameManager::sfxManager() {
    GameObject* audio = audioManager();
    return audio ? audio->GetComponent<SfxManager>() : nullptr;
}

void GameManager::PlayMoneySound() {
    if (SfxController* sfx = sfxPlayer()) sfx->MoneySFX();
}

int GameManager::advanceLayer() {
    // The last wave count seen stays in advanceLayerIns, which answers when no wave manager can be
    // found.
    if (WaveManager* waves = waveManager()) advanceLayerIns = waves->waveCnt;
    return advanceLayerIns;
}

// Ten for each layer: with waveCnt at 3 the rate is 30.
int GameManager::advanceRate() { return WrappingMul(advanceLayer(), 10); }

void GameManager::SetNeedToReload(bool value) {
    // ReloadWatcher polls this flag to start a restore, and AutoSave holds back while it is set.
    isNeedToReloadIns = value;
    Log::Info(std::string("isNeedToReload 修改为 ") + (value ? "True" : "False"));
}

// Registries --------------------------------------------------------------------------------

void GameManager::RegisterChunk(int coX, int coZ, GameObject* go) {
    // The grid holds coordinates -5 to 4 on both axes; the shift is done in 64 bits.
    const std::size_t x = CheckedIndex(coX + 5LL, Chunks.size(), "RegisterChunk x + 5");
    // Coordinate -5 becomes index 0 and 4 becomes index 9. The z index is checked against the row
    // that x has selected, so x must be settled first.
    const std::size_t z = CheckedIndex(coZ + 5LL, Chunks[x].size(), "RegisterChunk z + 5");
    Chunks[x][z] = go;
}

void GameManager::RegisterResPoint(GameObject* resPoint, int resID) {
    resPoints[CheckedIndex(resID, resPoints.size(), "RegisterResPoint")].push_back(resPoint);
}

void GameManager::RegisterMonsterGen(GameObject* go) {
    // The first generator of a level opens the fighting. The test must come before the push_back
    // below, or the list would never be empty here.
    if (monsterGen.empty()) {
        isMonsterAct = true;
        WaveManager* waves = waveManager();
        if (waves) waves->ShowWaveWindow();
        if (ButtonMenuController* buttons = buttonMenuController()) buttons->ShowStateButton();
        // FirstWave is called here only from the second cycle on or in the endless mode; the first
        // standard cycle stops at showing the window and the button.
        if (waves && (gameCycleNum > 1 || isInEndless)) waves->FirstWave();
    }
    monsterGen.push_back(go);
}

bool GameManager::RegisterWoodStore() {
    // The first caller after EnterLevel gets true and later callers get false, until EnterLevel
    // sets the flag again.
    if (!isFirstWoodStore) return false;
    isFirstWoodStore = false;
    return true;
}

// Utilities ---------------------------------------------------------------------------------

bool GameManager::CanAfford(const PriceTable& price) {
    ResourceManager* ledger = resourceManager();
    if (!ledger) return false;
    // Prices are indexed by resource type, starting at 1; slot 0 holds -1 in the tables and is
    // skipped. A single type that falls short refuses the purchase, and an amount equal to the
    // price is enough.
    for (int r = 1; r <= currentResTypeNum; ++r)
        if (ledger->GetResource(r) < price[static_cast<std::size_t>(r)]) return false;
    return true;
}

// The balance is not looked at here, so ask CanAfford first. The same range of types is used in
// both, which keeps the check and the payment in step.
void GameManager::Pay(const PriceTable& price) {
    ResourceManager* ledger = resourceManager();
    if (!ledger) return;
    for (int r = 1; r <= currentResTypeNum; ++r) ledger->AddResource(r, -price[static_cast<std::size_t>(r)]);
}

float GameManager::CalDamage(float atk, float defRate) {
    // defRate is the share of the attack that is taken away: 20 attack against 0.25 leaves 15. A
    // rate outside 0 to 1 is logged and the calculation goes on with it.
    if (defRate < 0.0f || defRate > 1.0f) Log::Info("防御力取值不合法");
    return (1.0f - defRate) * atk;
}

std::string GameManager::FormatNumber(int oriNum) {
    if (oriNum < 0) return "(T_T)";
    float x = static_cast<float>(oriNum);
    if (x < 1000.0f) return std::to_string(static_cast<long long>(x));
    int k = 0;
    // Each division moves on by one suffix: 12345 becomes 12.345 with k = 1 and prints as 12K,
    // while 1250 becomes 1.25 and prints as 1.3K. The largest int is divided three times and ends
    // at B, so k stays inside the suffix table.
    while (x >= 1000.0f) {
        x /= 1000.0f;
        ++k;
    }
    std::string text = FixedDecimals(x, x < 10.0f ? 1 : 0);
    // 9960 is 9.96 after the division and still asks for one decimal, which rounds it up to 10.0.
    // Cutting the decimal gives 10K, the same form as for values from 10 on.
    if (text == "10.0") text = "10";
    static const char* const suffix[] = {"", "K", "M", "B"};
    return text + suffix[k];
}

// 125 gives 02:05. Minutes are not folded into hours, so 3600 gives 60:00.
std::string GameManager::FormatTime(int t) { return TwoDigits(t / 60) + ":" + TwoDigits(t % 60); }

bool GameManager::IsEliteEnemy(int type) {
    const auto t = static_cast<CharType>(type);
    return t == CharType::Chest || t == CharType::Grunt || t == CharType::GiantBoxer || t == CharType::GiantWizard;
}

// Monster kinds 1 to 8 are their own IDs. Other types give -1 here, while the way back,
// GetMonsterByID, throws for an ID outside that range.
int GameManager::GetMonsterID(int type) { return type >= 1 && type <= 8 ? type : -1; }

GameManager::CharType GameManager::GetMonsterByID(int id) {
    if (id < 1 || id > 8) throw std::logic_error("GetMonsterByID: no monster kind " + std::to_string(id));
    return static_cast<CharType>(id);
}

// Types 2 to 4 are their own IDs; -1 tells the caller that the type has none.
int GameManager::GetResID(int resType) { return resType >= 2 && resType <= 4 ? resType : -1; }

// Level-wide actions ------------------------------------------------------------------------

void GameManager::SetRobotSpeedBuff(int newBuff) {
    robotSpeedBuff = newBuff;
    for (RobotController* robot : LiveRobots()) robot->SetSpeed();
}

void GameManager::SetRobotPocketSize(int newSize) {
    // The size is stored and also written into the pockets of living robots, because each pocket
    // has a limit of its own that a change of the stored value would not reach.
    robotPocketSize = newSize;
    for (RobotController* robot : LiveRobots())
        if (PocketController* pocket = robot->GetPocket()) pocket->itemNumMAX = newSize;
}

void GameManager::SetPlayerPocketSize(int newSize) {
    playerPocketSize = newSize;
    GameObject* hero = mainPlayer();
    // The hero, its controller or its pocket may be absent; the new size has been stored by then,
    // and only the direct update is left out.
    auto* player = hero ? hero->GetComponent<PlayerController>() : nullptr;
    if (PocketController* pocket = player ? player->GetPocket() : nullptr) pocket->itemNumMAX = newSize;
}

std::vector<RobotController*> GameManager::LiveRobots() const {
    std::vector<RobotController*> out;
    // Entries whose object is gone or has no RobotController are passed over, so callers get
    // usable pointers without testing them. The result holds plain pointers and is meant for use
    // at once, not for keeping.
    for (const Ref<GameObject>& go : robots)
        if (GameObject* o = go.get())
            if (auto* robot = o->GetComponent<RobotController>()) out.push_back(robot);
    return out;
}

void GameManager::CallbackRobot() {
    // The flag records that a call home is in force, and ReleaseRobot does nothing without it.
    isStationed = true;
    for (RobotController* robot : LiveRobots()) robot->isNeedStation = true;
}

void GameManager::ReleaseRobot() {
    // Clearing the flag at the first call keeps a second one from starting the warehouse's release
    // routine again.
    if (!isStationed) return;
    isStationed = false;
    if (GameObject* store = warehouse())
        if (auto* house = store->GetComponent<WarehouseController>())
            if (GameObject* detectorGo = house->stockDetectorGo.get())
                if (auto* detector = detectorGo->GetComponent<StockDetector>())
                    detector->StartRoutine(detector->ReleaseRobot());
    // Robots already inside are let out by the warehouse, one by one.
    for (RobotController* robot : LiveRobots())
        if (robot->state != RobotState::Stationed) robot->isNeedStation = false;
}

void GameManager::PlayerLookAt(const Vec3& target) {
    GameObject* hero = mainPlayer();
    if (!hero) return;
    Transform& t = hero->transform();
    const Vec3 from = t.position();
    // The height difference is left out so that the hero turns on the spot and does not tilt
    // towards a higher or lower target.
    const Vec3 d(target.x - from.x, 0.0f, target.z - from.z);
    if (glm::dot(d, d) < 1e-12f) return;  // looking at itself: no direction to turn to
    const Quat look = LookRotation(glm::normalize(d));
    // Each frame covers a share of the remaining turn: a frame of 0.02 s covers 0.1 of it. The
    // clamp matters for frames longer than 0.2 s, where the factor would pass 1 and the turn would
    // overshoot.
    t.SetRotation(glm::slerp(t.rotation(), look, std::clamp(Time::deltaTime() * 5.0f, 0.0f, 1.0f)));
}

void GameManager::UpdateAllChunk() {
    for (auto& row : Chunks)
        for (Ref<GameObject>& cell : row)
            if (GameObject* go = cell.get())
                if (auto* chunk = go->GetComponent<ChunkController>()) chunk->UpdateChunk();
}

void GameManager::AddResourceImp(int rate) {
    PlayMoneySound();
    ResourceManager* ledger = resourceManager();
    if (!ledger) return;
    // All three amounts grow with the rate: a rate of 3 gives 3000 money, 150 wood and 30 stone.
    ledger->AddResource(static_cast<int>(ResType::Money), WrappingMul(1000, rate));
    ledger->AddResource(static_cast<int>(ResType::Wood), WrappingMul(50, rate));
    ledger->AddResource(static_cast<int>(ResType::Stone), WrappingMul(10, rate));
}

void GameManager::AddCrys(int num) {
    PlayMoneySound();
    if (ResourceManager* ledger = resourceManager()) ledger->AddResource(static_cast<int>(ResType::Crystal), num);
}

void GameManager::AddGlory(int num) {
    PlayMoneySound();
    if (ResourceManager* ledger = resourceManager()) ledger->AddResource(static_cast<int>(ResType::Glory), num);
}

// Level start -------------------------------------------------------------------------------

void GameManager::WriteLevelStartTables() {
    // Builds a price in a single resource: price(2, 10) asks for 10 of type 2 and leaves the other
    // types at 0. Slot 0 gets -1 because types start at 1.
    auto price = [](int kind, int amount) {
        PriceTable t{};
        t[0] = -1;
        t[kind] = amount;
        return t;
    };
    woodWorkerHouseCost = price(2, 10);
    stoneWorkerHouseCost = price(3, 10);
    crystalWorkerHouseCost = price(4, 10);
    workerUpgradeHouseCost = price(2, 50);
    barrierCost = price(2, 200);
    heroHouseCost = price(4, 200);
    blacksmithCost = price(4, 200);
    towerCost = price(4, 200);
    robotSpeedBuff = 0;
    playerSpeedRate = 1.0f;
    playerPocketSize = 5;
    robotPocketSize = 10;
    // These three tables are indexed by resource type like the prices, so the entries for types 2
    // to 4 are the last three.
    resPointStockNum = {-1, 0, 5, 10, 10};
    resPointReviveTime = {-1, 0, 20, 20, 15};
    resPointProductRate = {-1, 0, 1, 1, 1};
}

void GameManager::CountKill(KillerKind killer, CharType kind) {
    // Kills made by monsters are left out of the counts by kind because no killer's count below
    // takes them either. The stored record is refused when the two sums differ.
    if (killer != KillerKind::Monster) cycleStats.CountKill(static_cast<int>(kind));
    switch (killer) {
    case KillerKind::Hero: killsByHero = WrappingAdd(killsByHero, 1); break;
    // This total does not go into the kept record, which takes tower kills from
    // CycleStatistics::CountTowerHit. A tower's kill must therefore be reported there as well, or
    // the sums by kind and by killer differ.
    case KillerKind::Tower: killsByTower = WrappingAdd(killsByTower, 1); break;
    case KillerKind::Gunner: killsByGunner = WrappingAdd(killsByGunner, 1); break;
    case KillerKind::Thorns: killsByThorns = WrappingAdd(killsByThorns, 1); break;
    case KillerKind::Monster: break;
    }
}

void GameManager::CountKillPay(int glory, int crystal) {
    gloryFromKills = WrappingAdd(gloryFromKills, glory);
    crystalFromKills = WrappingAdd(crystalFromKills, crystal);
}

void GameManager::ClearLevelTally() {
    killsByHero = killsByTower = killsByGunner = killsByThorns = 0;
    monstersReleased = buildingsLost = gloryFromKills = crystalFromKills = 0;
    // The per-level statistics are cleared together with the tally, since Recorded later merges
    // the two into one record and they must cover the same level.
    cycleStats.ClearLevel();
}

int GameManager::WavesBeaten() {
    WaveManager* waves = waveManager();
    if (!waves) return 0;
    // waveCnt is the next wave to start. With waveCnt at 4 and no wave running, 3 waves are
    // beaten; while wave 3 runs, waveCnt is already 4 and only 2 are. The floor of 0 covers a
    // count too low for the subtraction.
    return std::max(WrappingSub(waves->waveCnt, isEnemyWaveIn ? 2 : 1), 0);
}

void GameManager::KeepCycleStatistics() {
    CycleStatistics::Record tally;
    tally.wavesBeaten = WavesBeaten();
    tally.killsByHero = killsByHero;
    tally.killsByGunner = killsByGunner;
    tally.killsByThorns = killsByThorns;
    // The glory is read from the field of the mode being played, so it has to be settled before
    // this method runs.
    tally.glory = isInEndless ? gloryLastCycleENDLESS : gloryLastCycle;
    tally.crystal = crystalFromKills;
    tally.buildingsLost = buildingsLost;
    KeyValueStore& store = Storage::Get();
    // Recorded reads the running level's counters, so this must happen before ClearLevelTally
    // empties them.
    cycleStats.Keep(cycleStats.Recorded(tally), store);
    // Keep only sets the values; the flush belongs to the caller.
    store.Flush();
}

void GameManager::EmptyRegistries() {
    for (int kind = 2; kind <= 5; ++kind) {
        resPoints[kind].clear();
        ownerlessReses[kind].clear();
    }
    robots.clear();
    enemies.clear();
    buildings.clear();
    // RegisterMonsterGen recognises a level's first generator by this list being empty. With old
    // entries left in it, the wave window would not open in the next level.
    monsterGen.clear();
    gunners.clear();
    barriers.clear();
}

void GameManager::EnterLevel() {
    // The registries are emptied before the flags and tables are set, so the level starts with
    // nothing of the previous one registered.
    EmptyRegistries();
    isDoubled = isDoubledENDLESS = isMonsterAct = isPlayerFight = isPlayerSkillLearned = isEnemyWaveIn = false;
    isFirstFrameInMain2 = isFirstWoodStore = isInLevel = true;
    WriteLevelStartTables();
    ClearLevelTally();
    // gameState still names the scene that is being left, which is why it is set to MainScene only
    // at the end of this method.
    if (gameState == GameState::StoreScene) {
        // The next level from a store: a finished standard cycle is followed by the next one;
        // a level left or lost replays the same cycle.
        gloryLastCycle = gloryLastCycleENDLESS = 0;
        if (isFinish && !isInEndless) gameCycleNum = WrappingAdd(gameCycleNum, 1);
    }
    // isFinish decides above whether the cycle number goes up, so these flags can be cleared only
    // after that.
    isWin = isLose = isFinish = isLevelEnding = false;
    gameState = GameState::MainScene;
}

// Per frame ---------------------------------------------------------------------------------

void GameManager::Update() {
    switch (gameState) {
    case GameState::StoreScene: StoreSceneKeys(); break;
    case GameState::MainScene:
        UpdateAllChunk();
        MainSceneKeys();
        // Playing time needs isInLevel as well as the main scene, so frames after the flag is
        // cleared are not counted.
        if (isInLevel) cycleStats.AddTime(Time::deltaTime());
        break;
    case GameState::MenuScene:
    case GameState::WinScene:
    case GameState::LoseScene: break;
    }
}

void GameManager::StoreSceneKeys() {
    // The four keys differ by a factor of ten: 100, 1000, 10000 and 100000 glory.
    if (Input::GetKeyDown("p")) AddGlory(100);
    if (Input::GetKeyDown("o")) AddGlory(1000);
    if (Input::GetKeyDown("i")) AddGlory(10000);
    if (Input::GetKeyDown("u")) AddGlory(100000);
}

void GameManager::MainSceneKeys() {
    if (Input::GetKeyDown("x")) SaveNow();
    if (Input::GetKeyDown("p")) AddResource(1);
    if (Input::GetKeyDown("o")) AddResource(100);
    if (Input::GetKeyDown("i")) AddResource(10000);
    if (Input::GetKeyDown("u")) AddCrys(100000);
    if (Input::GetKeyDown("pageup")) {
        isCheat = true;
        PlayMoneySound();
    }
    if (Input::GetKeyDown("pagedown")) {
        isCheat = false;
        if (SfxController* sfx = sfxPlayer()) sfx->BrightBubbleSFX();
    }
    if (Input::GetKeyDown("end")) {
        if (WaveManager* waves = waveManager()) waves->SkipToLastWave();
        if (SfxController* sfx = sfxPlayer()) sfx->GunShootSFX();
    }
    if (Input::GetKeyDown("home")) {
        Finish();
        PlayMoneySound();
    }
    // The pause key is passed over while the settings menu takes keys, so that one press is not
    // answered by both.
    if (Input::GetKeyDown(GameSettings::PauseKey()) && !SettingsMenu::TakesKeys())
        if (UiManager* ui = uiManager()) ui->ChangePauseState();
}

// Routines ----------------------------------------------------------------------------------

// Not while a saved level waits to be restored: the fresh level would be saved over it.
Routine GameManager::AutoSave() {
    for (;;) {
        // The wait comes first, so there is no save in the first five seconds after the routine
        // starts.
        co_await WaitSeconds{5.0f};
        // A running wave is not saved. When a condition fails, the attempt is dropped and the next
        // one follows five seconds later.
        if (isInLevel && !isEnemyWaveIn && !isNeedToReloadIns) {
            SaveNow();
            Log::Info("[自动保存]");
        }
    }
}

// Keeps watching after a reload, so every continue into a saved level in one run restores it.
// The restore comes after the level's own start, which would otherwise reset what it restores.
Routine GameManager::ReloadWatcher() {
    for (;;) {
        // All three conditions must hold at once: a restore requested in a menu stays pending
        // until the main scene has been entered and its UI manager has had its first frame.
        co_await WaitUntil{[this] { return isNeedToReloadIns && gameState == GameState::MainScene && IsLevelStarted(); }};
        co_await WaitSeconds{0.1f};
        LoadSave();
        // The flag is cleared after the load, not before: it keeps AutoSave away until the saved
        // state is in place. Clearing it also sends the loop back to waiting, where it would
        // otherwise load again.
        SetNeedToReload(false);
    }
}

// The scene's UI manager has had its first frame (the level start); a scene without one starts
// with nothing to wait for.
bool GameManager::IsLevelStarted() {
    UiManager* ui = uiManager();
    return !ui || !ui->isfirstFrame;
}

// Saving ------------------------------------------------------------------------------------

void GameManager::SaveNow() {
    // Without a SaveManager on the manager's object this does nothing, and the same holds for
    // loading.
    if (SaveManager* save = saveManager()) save->Save();
}

void GameManager::LoadSave() {
    if (SaveManager* save = saveManager()) save->Load();
}

void GameManager::ResetSave() {
    cycleStats.Forget(Storage::Get());  // before the save's reset, which flushes the store
    if (SaveManager* save = saveManager()) save->ResetSave();
}

// Registration ------------------------------------------------------------------------------

void GameManager::Describe(ClassInfo<GameManager>& c) {
    RegisterEnum<ResType>({{"Money", ResType::Money}, {"Wood", ResType::Wood}, {"Stone", ResType::Stone},
                           {"Crystal", ResType::Crystal}, {"Glory", ResType::Glory}});
    RegisterEnum<GameState>({{"MenuScene", GameState::MenuScene}, {"StoreScene", GameState::StoreScene},
                             {"MainScene", GameState::MainScene}, {"WinScene", GameState::WinScene},
                             {"LoseScene", GameState::LoseScene}});
    RegisterEnum<CharType>({{"Player", CharType::Player}, {"Slime", CharType::Slime}, {"Turtle", CharType::Turtle},
                            {"Boxer", CharType::Boxer}, {"Chest", CharType::Chest}, {"Grunt", CharType::Grunt},
                            {"GiantBoxer", CharType::GiantBoxer}, {"Wizard", CharType::Wizard},
                            {"GiantWizard", CharType::GiantWizard}, {"Gunner", CharType::Gunner},
                            {"McGunner", CharType::McGunner}});
    RegisterEnum<CharGenre>(
        {{"Player", CharGenre::Player}, {"Fighter", CharGenre::Fighter}, {"Enemy", CharGenre::Enemy}});
    using G = GameManager;
    // Fields and operations are bound by string, so renaming a C++ member does not change its
    // exposed name. isNeedToReload is a property so that setting it runs through SetNeedToReload
    // and is logged; advanceLayer and advanceRate are given no setter. AddResource is bound twice
    // with its types spelled out, because the bare name would not tell the two overloads apart.
    // The static helpers are wrapped in lambdas that take the manager and ignore it.
    c.field("gameCycleNum", &G::gameCycleNum)
        .field("gloryStorage", &G::gloryStorage)
        .field("gloryLastCycle", &G::gloryLastCycle)
        .field("gloryBeforeLastCycle", &G::gloryBeforeLastCycle)
        .field("gloryStorageENDLESS", &G::gloryStorageENDLESS)
        .field("gloryLastCycleENDLESS", &G::gloryLastCycleENDLESS)
        .field("gloryBeforeLastCycleENDLESS", &G::gloryBeforeLastCycleENDLESS)
        .field("isDoubled", &G::isDoubled)
        .field("isDoubledENDLESS", &G::isDoubledENDLESS)
        .field("mapID", &G::mapID)
        .field("isWin", &G::isWin)
        .field("isLose", &G::isLose)
        .field("isFinish", &G::isFinish)
        .field("killsByHero", &G::killsByHero)
        .field("killsByTower", &G::killsByTower)
        .field("killsByGunner", &G::killsByGunner)
        .field("killsByThorns", &G::killsByThorns)
        .field("monstersReleased", &G::monstersReleased)
        .field("buildingsLost", &G::buildingsLost)
        .field("gloryFromKills", &G::gloryFromKills)
        .field("crystalFromKills", &G::crystalFromKills)
        .field("isLevelEnding", &G::isLevelEnding)
        .field("maxIntNum", &G::maxIntNum)
        .field("advanceLayerIns", &G::advanceLayerIns)
        .field("audioManagerExist", &G::audioManagerExist)
        .field("Chunks", &G::Chunks)
        .field("currentResTypeNum", &G::currentResTypeNum)
        .field("gameState", &G::gameState)
        .field("isFirstFrameInMain2", &G::isFirstFrameInMain2)
        .field("isFirstWoodStore", &G::isFirstWoodStore)
        .field("isPlayerFight", &G::isPlayerFight)
        .field("woodWorkerHouseCost", &G::woodWorkerHouseCost)
        .field("stoneWorkerHouseCost", &G::stoneWorkerHouseCost)
        .field("crystalWorkerHouseCost", &G::crystalWorkerHouseCost)
        .field("workerUpgradeHouseCost", &G::workerUpgradeHouseCost)
        .field("barrierCost", &G::barrierCost)
        .field("heroHouseCost", &G::heroHouseCost)
        .field("blacksmithCost", &G::blacksmithCost)
        .field("towerCost", &G::towerCost)
        .field("playerPocketSize", &G::playerPocketSize)
        .field("robotPocketSize", &G::robotPocketSize)
        .field("robotSpeedBuff", &G::robotSpeedBuff)
        .field("resPointStockNum", &G::resPointStockNum)
        .field("resPointReviveTime", &G::resPointReviveTime)
        .field("resPointProductRate", &G::resPointProductRate)
        .field("resPoints", &G::resPoints)
        .field("ownerlessReses", &G::ownerlessReses)
        .field("robots", &G::robots)
        .field("enemies", &G::enemies)
        .field("buildings", &G::buildings)
        .field("monsterGen", &G::monsterGen)
        .field("gunners", &G::gunners)
        .field("barriers", &G::barriers)
        .field("isPlayerSkillLearned", &G::isPlayerSkillLearned)
        .field("isEnemyWaveIn", &G::isEnemyWaveIn)
        .field("playerSpeedRate", &G::playerSpeedRate)
        .field("isCheat", &G::isCheat)
        .field("globalVolume", &G::globalVolume)
        .field("isStationed", &G::isStationed)
        .field("isInLevel", &G::isInLevel)
        .field("isInEndless", &G::isInEndless)
        .field("isMonsterAct", &G::isMonsterAct)
        .field("isFading", &G::isFading)
        .field("isChunkAct", &G::isChunkAct)
        .field("workerMenuEffect", &G::workerMenuEffect)
        .field("workerUpgradeMenuEffect", &G::workerUpgradeMenuEffect)
        .field("towerEffect", &G::towerEffect)
        .field("heroEffect", &G::heroEffect)
        .field("blacksmithEffect", &G::blacksmithEffect)
        .field("barrierEffect", &G::barrierEffect)
        .field("resStorage", &G::resStorage)
        .property<bool>("isNeedToReload", [](G& g) { return g.isNeedToReloadIns; },
                        [](G& g, bool v) { g.SetNeedToReload(v); })
        .property<int>("advanceLayer", [](G& g) { return g.advanceLayer(); })
        .property<int>("advanceRate", [](G& g) { return g.advanceRate(); })
        .op("RegisterRobot", &G::RegisterRobot)
        .op("RegisterEnemy", &G::RegisterEnemy)
        .op("RegisterBuilding", &G::RegisterBuilding)
        .op("RegisterGunner", &G::RegisterGunner)
        .op("RegisterBarrier", &G::RegisterBarrier)
        .op("RegisterChunk", &G::RegisterChunk)
        .op("RegisterResPoint", &G::RegisterResPoint)
        .op("RegisterMonsterGen", &G::RegisterMonsterGen)
        .op("RegisterWoodStore", &G::RegisterWoodStore)
        .op("CalDamage", &G::CalDamage)
        .op("SetRobotSpeedBuff", &G::SetRobotSpeedBuff)
        .op("SetRobotPocketSize", &G::SetRobotPocketSize)
        .op("SetPlayerPocketSize", &G::SetPlayerPocketSize)
        .op("CallbackRobot", &G::CallbackRobot)
        .op("ReleaseRobot", &G::ReleaseRobot)
        .op("PlayerLookAt", &G::PlayerLookAt)
        .op("UpdateAllChunk", &G::UpdateAllChunk)
        .op("LoadMainScene", &G::LoadMainScene)
        .op("LoadWinScene", &G::LoadWinScene)
        .op("LoadLoseScene", &G::LoadLoseScene)
        .op("LoadStoreScene", &G::LoadStoreScene)
        .op("LoadModeScene", &G::LoadModeScene)
        .op("LoadMenuScene", &G::LoadMenuScene)
        .op("ExitGame", &G::ExitGame)
        .op("Win", &G::Win)
        .op("Lose", &G::Lose)
        .op("Finish", &G::Finish)
        .op("RequestDoubleGlory", &G::RequestDoubleGlory)
        .op("ApplyDoubleGlory", &G::ApplyDoubleGlory)
        .op("SaveNow", &G::SaveNow)
        .op("LoadSave", &G::LoadSave)
        .op("ResetSave", &G::ResetSave)
        .op("GetInLevelData", &G::GetInLevelData)
        .op("ApplyInLevelData", &G::ApplyInLevelData)
        .op<void>("AddResource", std::function<void(G&)>([](G& g) { g.AddResource(); }))
        .op<void, int>("AddResource", std::function<void(G&, int)>([](G& g, int rate) { g.AddResource(rate); }))
        .op("AddResourceImp", &G::AddResourceImp)
        .op("AddCrys", &G::AddCrys)
        .op("AddGlory", &G::AddGlory)
        .op("DealOverflow", &G::DealOverflow)
        .op("EnterLevel", &G::EnterLevel)
        .op<std::string, int>("FormatNumber", std::function<std::string(G&, int)>([](G&, int n) { return FormatNumber(n); }))
        .op<std::string, int>("FormatTime", std::function<std::string(G&, int)>([](G&, int t) { return FormatTime(t); }))
        .op<bool, int>("IsEliteEnemy", std::function<bool(G&, int)>([](G&, int t) { return IsEliteEnemy(t); }))
        .op<int, int>("GetMonsterID", std::function<int(G&, int)>([](G&, int t) { return GetMonsterID(t); }))
        .op<int, int>("GetResID", std::function<int(G&, int)>([](G&, int t) { return GetResID(t); }));
}

}  // namespace qv
