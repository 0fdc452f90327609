#pragma once
// How every end-to-end run of the real game ends: the save it left in its data folder reads back
// whole and as the run left it, and nothing in its log tells of a fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "host/storage/KeyValueStore.h"
#include "host/storage/StoreFiles.h"

namespace qv::test {

// A line of the game's log that tells of a fault: one written at the error or the warning level
// (the log file and the console's `log` begin those "error: " and "warning: "; the game warns of
// what it got past, such as a walker off the navigation mesh or a routine that could not start),
// or one that reports an exception at any level. A run of the game from a sound save writes none.
inline bool IsErrorLine(const std::string& line) {
    return line.starts_with("error: ") || line.starts_with("warning: ") ||
           line.find("exception") != std::string::npos || line.find("Exception") != std::string::npos;
}

// The run's log file in `data` (each run of the binary starts it afresh) and the lines its console's
// `log` commands gave.
inline void ExpectNoErrorLines(const std::filesystem::path& data, const std::vector<std::string>& consoleLog = {}) {
    std::ifstream file(data / "quorvale.log");
    EXPECT_TRUE(file) << "no log file in " << data;
    for (std::string line; std::getline(file, line);) EXPECT_FALSE(IsErrorLine(line)) << "log file: " << line;
    for (const std::string& line : consoleLog) EXPECT_FALSE(IsErrorLine(line)) << "console log: " << line;
}

// The keys every save writes, in or out of a level.
inline std::vector<std::string> GameWideKeys() {
    std::vector<std::string> keys = {"gameVersion", "haveEndless", "gameCycleNum", "gloryStorage", "gloryLastCycle",
                                     "gloryBeforeLastCycle", "gloryStorageENDLESS", "gloryLastCycleENDLESS",
                                     "gloryBeforeLastCycleENDLESS", "mapID", "isWin", "isDoubled",
                                     "isDoubledENDLESS", "isFinish", "isInEndless", "isInLevel"};
    for (int id = 1; id <= 29; ++id) {
        keys.push_back("globalUpgrade" + std::to_string(id));
        keys.push_back("globalUpgradeENDLESS" + std::to_string(id));
    }
    for (int id = 1; id <= 15; ++id) keys.push_back("upgradePriceENDLESS" + std::to_string(id));
    return keys;
}

using SavedValues = std::vector<std::pair<std::string, int>>;

// The store file as the game left it, through the host's own store: it opens cleanly, holds a
// whole save whose `expected` keys are what the run did, and says whether a level is in progress.
// Outside a level the in-level keys of an earlier level may stay (the save's reader ignores them
// then), so only "isInLevel" speaks for them; inside one they must be there.
inline void ExpectConsistentSave(const std::filesystem::path& data, const SavedValues& expected, bool inLevel) {
    EXPECT_TRUE(EntriesStartingWith(data, "prefs.db.broken-").empty()) << "a save was found damaged";
    KeyValueStore store(data / "prefs.db");
    ASSERT_EQ(store.opening(), KeyValueStore::Opening::Opened);
    for (const std::string& key : GameWideKeys()) EXPECT_TRUE(store.HasKey(key)) << key << " is missing";
    EXPECT_FALSE(store.GetString("gameVersion").empty());
    EXPECT_EQ(store.GetString("haveEndless"), "1");
    EXPECT_EQ(store.GetInt("isInLevel"), inLevel ? 1 : 0);
    if (inLevel) {
        for (const char* key : {"waveCnt", "waveTimeDown", "isMonsterAct", "isChunkAct 2 2", "towerEffect 4 8", "resStorage 5"})
            EXPECT_TRUE(store.HasKey(key)) << key << " is missing from a save inside a level";
    }
    for (const auto& [key, value] : expected) EXPECT_EQ(store.GetInt(key), value) << key;
}

inline void ExpectEndOfRun(const std::filesystem::path& data, const SavedValues& expected, bool inLevel,
                           const std::vector<std::string>& consoleLog = {}) {
    ExpectConsistentSave(data, expected, inLevel);
    ExpectNoErrorLines(data, consoleLog);
}

}  // namespace qv::test
