#pragma once
// The game's progress in the key-value store. The live copies of the global upgrades (which
// standard upgrades are owned, the endless upgrades' levels and prices) live here and everything
// an upgrade affects asks here; the other fields are the staging copy of the manager's state that
// a save writes and a load reads. A save has a game-wide layer, always written, and an in-level
// layer (wave state, chunks, facilities and their menus' levels, counters), written only while a
// level is in progress so that the continue button can rebuild it.
#include <array>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class GameManager;
class KeyValueStore;

class SaveManager final : public Component {
public:
    // One key of a save and what it holds; the two text keys carry `text`.
    struct SaveEntry {
        std::string key;
        int value = 0;
        std::string text;
        bool isText = false;
    };

    // The highest level a menu reaches (the endless towers' maxima); a stored level above it is
    // not a level of this game.
    static constexpr int kMaxMenuLevel = 10000000;

    std::string gameVersion;
    int gameCycleNum = 1;
    int gloryLastCycle = 0;
    int gloryBeforeLastCycle = 0;
    int gloryStorage = 0;
    int gloryLastCycleENDLESS = 0;
    int gloryBeforeLastCycleENDLESS = 0;
    int gloryStorageENDLESS = 0;
    std::array<bool, 30> globalUpgrade{};
    std::array<int, 30> globalUpgradeENDLESS{};
    std::array<int, 16> upgradePriceENDLESS{};
    bool isWin = false;
    bool isDoubled = false;
    bool isDoubledENDLESS = false;
    bool isFinish = false;
    bool isInEndless = false;
    int mapID = 1;
    int waveCnt = 1;
    int waveTimeDown = -1;  // whole seconds

    // Gathers the manager's state and writes it to the store in one flush.
    void Save();
    // Reads the store into the manager; in a main scene also restores the level saved in it.
    void Load();
    // Erases the store and starts the game-wide state afresh for a new game.
    void ResetSave();
    // The endless layer's defaults; written by the next save.
    void ResetSaveENDLESS();
    // The manager's state into the staging fields (and, in a level, its in-level snapshot).
    void FetchData();
    // What a save writes, in the order it writes it, from the staging fields and the manager's
    // snapshot: the game-wide keys, then the in-level keys when a level is in progress.
    std::vector<SaveEntry> SaveEntries(const GameManager& gm) const;

    // Every standard upgrade counts as owned in the endless mode.
    bool GetGlobalUpgrade(int upgradeID) const;
    // The same asked of the game's save manager; false while there is none.
    static bool Owned(int upgradeID);
    // The level of endless upgrade `index` in the game's save manager; 0 while there is none.
    static int EndlessLevel(int index);

    static void Describe(ClassInfo<SaveManager>& c);

private:
    void ReadGameWide(const KeyValueStore& store);
    void ReadEndless(const KeyValueStore& store);
    void ReadInLevel(const KeyValueStore& store, GameManager& gm);
    void CopyIntoManager(GameManager& gm) const;
    void RestoreWaves(GameManager& gm) const;
};

}  // namespace qv
