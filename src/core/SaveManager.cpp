/*
 * Carries the player's progress between the game manager and the key-value store. Saving copies
 * the manager's values here (FetchData), lists them as keys (SaveEntries), then writes and flushes
 * them. Loading reads the keys back, copies the values into the manager and, in the main scene,
 * restores the wave and has the manager rebuild the level. The in-level chunks, facilities and
 * counters are not held here but go straight to and from the manager's own arrays. The global
 * upgrades do live here, and the queries at the end answer for them according to the mode being
 * played.
 */
#include "core/SaveManager.h"

#include <algorithm>
#include <span>

#include "combat/WaveManager.h"
#include "core/GameManager.h"
#include "core/GlobalUpgradeManager.h"
#include "core/ResourceManager.h"
#include "host/core/Application.h"
#include "host/core/Errors.h"
#include "host/core/Log.h"
#include "host/storage/Storage.h"
#include "ui/UiManager.h"

namespace qv {

namespace {

// The loops run from 1 to this number inclusive, so globalUpgrade needs at least 30 elements. The
// same holds for the endless levels below.
constexpr int kStandardUpgrades = 29;
constexpr int kEndlessLevels = 29;
constexpr int kEndlessUpgrades = 15;  // the endless upgrades in play, with a price each
// The manager's grid is indexed with an offset of 5, so -2 to 2 become indexes 3 to 7, 25 flags in
// all.
constexpr int kChunkReach = 2;        // chunks -2 to 2 on both axes are saved

// The endless layer of a new game, by upgrade id (index 0 carries no upgrade).
constexpr std::array<int, 16> kDefaultEndlessLevel{0, 0, 0, 0, 0, 0, 0, 100, 100, 100, 100, 0, 0, 0, 0, 0};
// Runs parallel to the levels above: upgrade 7 starts at level 100 with a price of 20000, upgrade
// 1 at level 0 with a price of 1000.
constexpr std::array<int, 16> kDefaultEndlessPrice{0,     1000,  1000,  8000,  20000, 8000,  20000, 20000,
                                                   20000, 20000, 20000, 8000,  20000, 20000, 8000,  20000};

// Both key shapes are part of the stored format, and changing either would orphan the values in
// existing saves. Numbered gives "globalUpgrade3" without a space; Key puts one before each index
// and can be nested, so chunk (-1, 2) becomes "isChunkAct -1 2".
std::string Numbered(const char* name, int n) { return name + std::to_string(n); }
std::string Key(const std::string& name, int j) { return name + " " + std::to_string(j); }

// A stored value that must lie in [lo, hi]: one outside is taken at the nearer end, with a line
// naming its key.
int InRange(const std::string& key, int stored, int lo, int hi) {
    // A flag stored as 7 is read as 1 and one stored as -3 as 0, each with a log line. The store
    // itself is not corrected until the next save.
    const int value = std::clamp(stored, lo, hi);
    if (value != stored)
        Log::Info("存档中 " + key + " 的值 " + std::to_string(stored) + " 超出范围，按 " + std::to_string(value) + " 读取");
    return value;
}

int ReadInRange(const KeyValueStore& store, const std::string& key, int lo, int hi) {
    return InRange(key, store.GetInt(key), lo, hi);
}
bool ReadFlag(const KeyValueStore& store, const std::string& key) { return ReadInRange(store, key, 0, 1) == 1; }
// The cap bounds how many purchases the manager replays for one upgrade when it rebuilds the
// level.
int ReadLevel(const KeyValueStore& store, const std::string& key) {
    return ReadInRange(store, key, 0, SaveManager::kMaxMenuLevel);
}

// A facility's row of the snapshot, under `name` + " " + j: j = 0 whether it is built, then its
// menu's levels 1 to `lastLevel`.
void ReadFacilityRow(const KeyValueStore& store, const std::string& name, std::span<int> row, int lastLevel) {
    // The row needs at least lastLevel + 1 elements, because indexing a span is not checked.
    row[0] = ReadFlag(store, Key(name, 0)) ? 1 : 0;
    for (int j = 1; j <= lastLevel; ++j) row[static_cast<std::size_t>(j)] = ReadLevel(store, Key(name, j));
}

SaveManager::SaveEntry Number(std::string key, int value) {
    SaveManager::SaveEntry entry;
    entry.key = std::move(key);
    entry.value = value;
    return entry;
}

SaveManager::SaveEntry TextEntry(std::string key, std::string text) {
    SaveManager::SaveEntry entry;
    entry.key = std::move(key);
    entry.text = std::move(text);
    entry.isText = true;
    return entry;
}

void AddRow(std::vector<SaveManager::SaveEntry>& out, const std::string& name, std::span<const int> row, int last) {
    // The last index is included: a last of 3 writes four entries, 0 to 3, matching what
    // ReadFacilityRow reads.
    for (int j = 0; j <= last; ++j) out.push_back(Number(Key(name, j), row[static_cast<std::size_t>(j)]));
}

}  // namespace

// Saving --------------------------------------------------------------------------------------

void SaveManager::Save() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // Must come before SaveEntries, which reads the members and the manager's snapshot arrays that
    // this refreshes.
    FetchData();
    KeyValueStore& store = Storage::Get();
    // Only the listed keys are written. After a save outside a level, in-level keys from an
    // earlier save stay in the store, with "isInLevel" now 0.
    for (const SaveEntry& entry : SaveEntries(*gm)) {
        if (entry.isText) store.SetString(entry.key, entry.text);
        else store.SetInt(entry.key, entry.value);
    }
    Log::Info("游戏已保存，版本号为:" + gameVersion + " 状态:" + (gm->isInLevel ? "局内" : "局外"));
    store.Flush();
    if (gm->gameState == GameState::MainScene)
        if (UiManager* ui = gm->uiManager()) ui->ShowTip(TipType::SaveTip);
}

void SaveManager::FetchData() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // Load takes an empty version to mean that there is no save, so this text is also the mark
    // that one exists.
    gameVersion = Application::version();
    gameCycleNum = gm->gameCycleNum;
    gloryStorage = gm->gloryStorage;
    gloryLastCycle = gm->gloryLastCycle;
    gloryBeforeLastCycle = gm->gloryBeforeLastCycle;
    gloryStorageENDLESS = gm->gloryStorageENDLESS;
    gloryLastCycleENDLESS = gm->gloryLastCycleENDLESS;
    gloryBeforeLastCycleENDLESS = gm->gloryBeforeLastCycleENDLESS;
    isWin = gm->isWin;
    isDoubled = gm->isDoubled;
    isDoubledENDLESS = gm->isDoubledENDLESS;
    mapID = gm->mapID;
    isFinish = gm->isFinish;
    // The global upgrades and endless prices are not fetched, because this object already holds
    // the live ones.
    isInEndless = gm->isInEndless;
    if (!gm->isInLevel) return;
    // A level without a wave schedule is saved as one whose schedule has not begun.
    WaveManager* waves = gm->waveManager();
    // Wave 1 with -1 seconds stands for a schedule that has not begun. The countdown is kept as an
    // int, so fractions of a second do not survive a save.
    waveCnt = waves ? waves->waveCnt : 1;
    waveTimeDown = waves ? waves->WholeSecondsLeft() : -1;
    // Fills the manager's own arrays from the live level; SaveEntries then reads them there.
    gm->GetInLevelData();
}

// Writes nothing itself. Each key must be spelt as in ReadGameWide, ReadEndless and ReadInLevel,
// which read the values back one by one.
std::vector<SaveManager::SaveEntry> SaveManager::SaveEntries(const GameManager& gm) const {
    std::vector<SaveEntry> out;
    out.push_back(TextEntry("gameVersion", gameVersion));
    // Written in every save, whichever mode is played; Load uses it to tell whether the endless
    // keys are present.
    out.push_back(TextEntry("haveEndless", "1"));
    out.push_back(Number("gameCycleNum", gameCycleNum));
    out.push_back(Number("gloryStorage", gloryStorage));
    out.push_back(Number("gloryLastCycle", gloryLastCycle));
    out.push_back(Number("gloryBeforeLastCycle", gloryBeforeLastCycle));
    out.push_back(Number("gloryStorageENDLESS", gloryStorageENDLESS));
    out.push_back(Number("gloryLastCycleENDLESS", gloryLastCycleENDLESS));
    out.push_back(Number("gloryBeforeLastCycleENDLESS", gloryBeforeLastCycleENDLESS));
    out.push_back(Number("mapID", mapID));
    out.push_back(Number("isWin", isWin));
    out.push_back(Number("isDoubled", isDoubled));
    out.push_back(Number("isDoubledENDLESS", isDoubledENDLESS));
    out.push_back(Number("isFinish", isFinish));
    out.push_back(Number("isInEndless", isInEndless));
    for (int n = 1; n <= kStandardUpgrades; ++n) out.push_back(Number(Numbered("globalUpgrade", n), globalUpgrade[n]));
    for (int n = 1; n <= kEndlessLevels; ++n) out.push_back(Number(Numbered("globalUpgradeENDLESS", n), globalUpgradeENDLESS[n]));
    for (int n = 1; n <= kEndlessUpgrades; ++n) out.push_back(Number(Numbered("upgradePriceENDLESS", n), upgradePriceENDLESS[n]));
    // Added before the early return, so a save outside a level overwrites an older 1 with 0.
    out.push_back(Number("isInLevel", gm.isInLevel));
    if (!gm.isInLevel) return out;

    out.push_back(Number("waveCnt", waveCnt));
    out.push_back(Number("waveTimeDown", waveTimeDown));
    out.push_back(Number("isMonsterAct", gm.isMonsterAct));
    for (int x = -kChunkReach; x <= kChunkReach; ++x)
        for (int z = -kChunkReach; z <= kChunkReach; ++z)
            out.push_back(Number(Key(Key("isChunkAct", x), z), gm.isChunkAct[x + 5][z + 5]));
    // Three rows of a built flag and three levels give 12 entries, "workerMenuEffect 2 0" to
    // "workerMenuEffect 4 3". The last indexes here must match those in ReadInLevel, or levels
    // would be dropped on loading.
    for (int i = 2; i <= 4; ++i) AddRow(out, Key("workerMenuEffect", i), gm.workerMenuEffect[i], 3);
    AddRow(out, "workerUpgradeMenuEffect", gm.workerUpgradeMenuEffect, 3);
    for (int i = 1; i <= 4; ++i) AddRow(out, Key("towerEffect", i), gm.towerEffect[i], 8);
    AddRow(out, "heroEffect", gm.heroEffect, 3);
    AddRow(out, "blacksmithEffect", gm.blacksmithEffect, 3);
    AddRow(out, "barrierEffect", gm.barrierEffect, 2);
    AddRow(out, "resStorage", gm.resStorage, 5);
    return out;
}

// Loading -------------------------------------------------------------------------------------

void SaveManager::Load() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const KeyValueStore& store = Storage::Get();
    Log::Info("正在加载存档");
    gameVersion = store.GetString("gameVersion");
    // No save yet: ResetSave puts the new game's values straight into the manager, so there is
    // nothing left to copy or restore.
    if (gameVersion.empty()) {
        ResetSave();
        return;
    }
    ReadGameWide(store);
    if (store.GetString("haveEndless") == "1") {
        ReadEndless(store);
    } else {
        // A save from before the endless mode: its layer starts from the defaults.
        ResetSaveENDLESS();
        // ResetSaveENDLESS resets the manager's fields and the upgrade tables, but not these
        // members. Left alone, they would be copied back over the reset by CopyIntoManager.
        isInEndless = isDoubledENDLESS = false;
        gloryStorageENDLESS = gloryLastCycleENDLESS = 0;
        // ResetSaveENDLESS does not touch this value, so the manager's own is taken and
        // CopyIntoManager writes it back unchanged.
        gloryBeforeLastCycleENDLESS = gm->gloryBeforeLastCycleENDLESS;
    }
    // Must precede CopyIntoManager, which tests the manager's isInLevel, set in here.
    ReadInLevel(store, *gm);
    CopyIntoManager(*gm);
    if (gm->gameState == GameState::MainScene) {
        Log::Info("在主场景中，加载局内数据");
        // The wave comes first because ApplyInLevelData looks at the restored countdown. With
        // monsters active and 0 seconds saved, it finds less than 0.01 and grants the free barrier
        // rebuilds, which the fresh level's countdown could not tell it.
        RestoreWaves(*gm);
        gm->ApplyInLevelData();
    } else {
        Log::Info("不在主场景中，放弃加载局内数据");
    }
}

// Glory amounts, cycle number and mapID are taken as stored; only the flags are brought into
// range.
void SaveManager::ReadGameWide(const KeyValueStore& store) {
    gameCycleNum = store.GetInt("gameCycleNum");
    gloryStorage = store.GetInt("gloryStorage");
    gloryLastCycle = store.GetInt("gloryLastCycle");
    gloryBeforeLastCycle = store.GetInt("gloryBeforeLastCycle");
    mapID = store.GetInt("mapID");
    isWin = ReadFlag(store, "isWin");
    isDoubled = ReadFlag(store, "isDoubled");
    isFinish = ReadFlag(store, "isFinish");
    for (int n = 1; n <= kStandardUpgrades; ++n) globalUpgrade[n] = ReadFlag(store, Numbered("globalUpgrade", n));
}

void SaveManager::ReadEndless(const KeyValueStore& store) {
    isInEndless = ReadFlag(store, "isInEndless");
    isDoubledENDLESS = ReadFlag(store, "isDoubledENDLESS");
    gloryStorageENDLESS = store.GetInt("gloryStorageENDLESS");
    gloryLastCycleENDLESS = store.GetInt("gloryLastCycleENDLESS");
    gloryBeforeLastCycleENDLESS = store.GetInt("gloryBeforeLastCycleENDLESS");
    for (int n = 1; n <= kEndlessLevels; ++n) {
        // MaxLevelENDLESS answers 0 for ids past 15, so clamping those slots as well would wipe
        // them.
        const std::string key = Numbered("globalUpgradeENDLESS", n);
        // The levels in play bound what the level start buys or hires; the rest are kept as read.
        globalUpgradeENDLESS[n] = n <= kEndlessUpgrades ? ReadInRange(store, key, 0, GlobalUpgradeManager::MaxLevelENDLESS(n)) : store.GetInt(key);
    }
    // Prices are stored rather than recomputed from the levels, so each upgrade resumes at the
    // price it had reached.
    for (int n = 1; n <= kEndlessUpgrades; ++n) upgradePriceENDLESS[n] = store.GetInt(Numbered("upgradePriceENDLESS", n));
}

// The in-level keys are read whatever "isInLevel" says; only a restore in a level uses them.
void SaveManager::ReadInLevel(const KeyValueStore& store, GameManager& gm) {
    // The wave values stay in this object until RestoreWaves applies them; everything after them
    // goes directly into the manager.
    waveCnt = store.GetInt("waveCnt");
    waveTimeDown = store.GetInt("waveTimeDown");
    gm.isInLevel = ReadFlag(store, "isInLevel");
    gm.isMonsterAct = ReadFlag(store, "isMonsterAct");
    for (int x = -kChunkReach; x <= kChunkReach; ++x)
        for (int z = -kChunkReach; z <= kChunkReach; ++z)
            gm.isChunkAct[x + 5][z + 5] = ReadFlag(store, Key(Key("isChunkAct", x), z));
    for (int i = 2; i <= 4; ++i) ReadFacilityRow(store, Key("workerMenuEffect", i), gm.workerMenuEffect[i], 3);
    ReadFacilityRow(store, "workerUpgradeMenuEffect", gm.workerUpgradeMenuEffect, 3);
    for (int i = 1; i <= 4; ++i) ReadFacilityRow(store, Key("towerEffect", i), gm.towerEffect[i], 8);
    ReadFacilityRow(store, "heroEffect", gm.heroEffect, 3);
    ReadFacilityRow(store, "blacksmithEffect", gm.blacksmithEffect, 3);
    // Slot 0 of the barrier row is not a built flag, so it is carried as a plain number and the
    // row does not go through ReadFacilityRow.
    gm.barrierEffect[0] = store.GetInt("barrierEffect 0");
    for (int j = 1; j <= 2; ++j) gm.barrierEffect[j] = ReadLevel(store, Key("barrierEffect", j));
    // These land in the manager's storage, not in the live counters; ApplyInLevelData sets the
    // counters from them after its free purchases.
    for (int j = 0; j <= 5; ++j) gm.resStorage[j] = store.GetInt(Key("resStorage", j));
}

// Expects isInLevel to be loaded already, as it decides whether the glory counter is touched. That
// counter is set with SetResource, not AddResource, so loading a purse does not count as earning
// it.
void SaveManager::CopyIntoManager(GameManager& gm) const {
    gm.gameCycleNum = gameCycleNum;
    // Outside a level the glory counter shows the standard purse.
    if (!gm.isInLevel)
        if (ResourceManager* ledger = gm.resourceManager()) ledger->SetResource(static_cast<int>(ResType::Glory), gloryStorage);
    gm.isWin = isWin;
    gm.gloryStorage = gloryStorage;
    gm.gloryLastCycle = gloryLastCycle;
    gm.gloryBeforeLastCycle = gloryBeforeLastCycle;
    gm.gloryStorageENDLESS = gloryStorageENDLESS;
    gm.gloryLastCycleENDLESS = gloryLastCycleENDLESS;
    gm.gloryBeforeLastCycleENDLESS = gloryBeforeLastCycleENDLESS;
    gm.isDoubled = isDoubled;
    gm.isFinish = isFinish;
    gm.mapID = mapID;
    gm.isDoubledENDLESS = isDoubledENDLESS;
    gm.isInEndless = isInEndless;
}

// The saved wave, and the countdown where the saved schedule had begun: a save made before the
// first generator came into play holds no countdown, and the fresh level's schedule stands.
void SaveManager::RestoreWaves(GameManager& gm) const {
    WaveManager* waves = gm.waveManager();
    if (!waves) return;
    // A missing or zero wave cannot pass: a stored 0 becomes wave 1, and the first-wave flag below
    // is derived from the corrected number.
    waves->waveCnt = InRange("waveCnt", waveCnt, 1, gm.maxIntNum);
    waves->SetIsFirstWave(waves->waveCnt == 1);
    waves->UpdateWaveInfo();
    if (!gm.isMonsterAct) return;
    // With a saved wave of 3 and 12 seconds, the level resumes at wave 3 with 12.0 seconds left.
    waves->waveTimeDown = static_cast<float>(waveTimeDown);
    waves->isCountdownRestored = true;
}

// Resetting -----------------------------------------------------------------------------------

// The erasure is flushed at once: a new game must not find the old save after a quit.
void SaveManager::ResetSave() {
    KeyValueStore& store = Storage::Get();
    store.DeleteAll();
    store.Flush();
    GameManager* gm = GameManager::Instance();
    // Without a game manager the store is still erased and the upgrades are still reset. The
    // copies of these fields held here are not cleared; the next FetchData overwrites them from
    // the manager.
    if (gm) {
        gm->gameCycleNum = 1;
        gm->gloryStorage = 0;
        gm->gloryLastCycle = 0;
        // Cleared too, or a new game's first level would add the old purse to its own.
        gm->gloryBeforeLastCycle = 0;
        gm->gloryBeforeLastCycleENDLESS = 0;
        gm->mapID = 1;
        // Ends any level in progress as far as the flags go, so a save made right after this holds
        // no in-level entries.
        gm->isInLevel = gm->isMonsterAct = gm->isWin = gm->isLose = gm->isFinish = gm->isDoubled = false;
    }
    // Needs clearing here, since FetchData never refreshes it and the next save would write the
    // old upgrades back.
    globalUpgrade.fill(false);
    ResetSaveENDLESS();
}

// Also used by Load on its own, for a save without the endless layer. It therefore leaves the
// standard progress, the store and gloryBeforeLastCycleENDLESS alone; ResetSave clears those
// itself.
void SaveManager::ResetSaveENDLESS() {
    if (GameManager* gm = GameManager::Instance()) {
        gm->gloryStorageENDLESS = 0;
        gm->gloryLastCycleENDLESS = 0;
        gm->isInEndless = false;
        gm->isDoubledENDLESS = false;
    }
    for (int id = 1; id <= kEndlessUpgrades; ++id) {
        // Level and price must be reset together, as the price belongs to the level reached.
        globalUpgradeENDLESS[id] = kDefaultEndlessLevel[id];
        upgradePriceENDLESS[id] = kDefaultEndlessPrice[id];
    }
}

// Global upgrades -----------------------------------------------------------------------------

bool SaveManager::GetGlobalUpgrade(int upgradeID) const {
    GameManager* gm = GameManager::Instance();
    // In the endless mode each standard upgrade counts as owned, whatever was bought and whatever
    // the id. The live flag in the manager decides, not the copy held here.
    if (gm && gm->isInEndless) return true;
    // Outside the endless mode an id beyond the table is simply not owned; no error is raised.
    return upgradeID >= 0 && upgradeID < static_cast<int>(globalUpgrade.size()) && globalUpgrade[upgradeID];
}

bool SaveManager::Owned(int upgradeID) {
    GameManager* gm = GameManager::Instance();
    SaveManager* save = gm ? gm->saveManager() : nullptr;
    // Without a game manager or save manager nothing is owned, not even in the endless mode.
    return save && save->GetGlobalUpgrade(upgradeID);
}

int SaveManager::EndlessLevel(int index) {
    GameManager* gm = GameManager::Instance();
    SaveManager* save = gm ? gm->saveManager() : nullptr;
    // Unlike Owned, this ignores the mode: in a new game index 7 gives 100 even during standard
    // play. Without a save manager the result is 0 and the index is not checked.
    return save ? save->globalUpgradeENDLESS[CheckedIndex(index, save->globalUpgradeENDLESS.size(), "EndlessLevel")] : 0;
}

void SaveManager::Describe(ClassInfo<SaveManager>& c) {
    using S = SaveManager;
    // The names are registered as text, so renaming a member does not rename its entry. The static
    // queries and the read and restore steps are not registered.
    c.field("gameVersion", &S::gameVersion)
        .field("gameCycleNum", &S::gameCycleNum)
        .field("gloryLastCycle", &S::gloryLastCycle)
        .field("gloryBeforeLastCycle", &S::gloryBeforeLastCycle)
        .field("gloryStorage", &S::gloryStorage)
        .field("gloryLastCycleENDLESS", &S::gloryLastCycleENDLESS)
        .field("gloryBeforeLastCycleENDLESS", &S::gloryBeforeLastCycleENDLESS)
        .field("gloryStorageENDLESS", &S::gloryStorageENDLESS)
        .field("globalUpgrade", &S::globalUpgrade)
        .field("globalUpgradeENDLESS", &S::globalUpgradeENDLESS)
        .field("upgradePriceENDLESS", &S::upgradePriceENDLESS)
        .field("isWin", &S::isWin)
        .field("isDoubled", &S::isDoubled)
        .field("isDoubledENDLESS", &S::isDoubledENDLESS)
        .field("isFinish", &S::isFinish)
        .field("isInEndless", &S::isInEndless)
        .field("mapID", &S::mapID)
        .field("waveCnt", &S::waveCnt)
        .field("waveTimeDown", &S::waveTimeDown)
        .op("Save", &S::Save)
        .op("Load", &S::Load)
        .op("ResetSave", &S::ResetSave)
        .op("ResetSaveENDLESS", &S::ResetSaveENDLESS)
        .op("FetchData", &S::FetchData)
        .op("GetGlobalUpgrade", &S::GetGlobalUpgrade);
}

}  // namespace qv
