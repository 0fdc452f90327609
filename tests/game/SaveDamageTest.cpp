// Saves the game did not write as it writes them: foreign or corrupt keys and values, and store
// files that are damaged on disk. Continuing never crashes or hangs: a readable save comes up as
// its level, a damaged file falls back to the last good copy, and with none the game starts anew.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "combat/WaveManager.h"
#include "core/SaveManager.h"
#include "game/FlowFixture.h"
#include "host/storage/StoreFiles.h"

namespace qv::test {
namespace {

class SaveDamageTest : public ::testing::Test, public FlowFixture {
protected:
    SaveDamageTest() : FlowFixture("MenuScene", {}) {}

    KeyValueStore& store() { return Storage::Get(); }
    fs::path file() const { return saves.path() / "prefs.db"; }

    // The title's continue, and the scene it leads to given time to come up and settle.
    void Continue() {
        ASSERT_EQ(scene(), "MenuScene");
        ASSERT_NE(Console(engine, systems.input, kFrame).Run("click UI/ContinueButton").front().find("ok"), std::string::npos);
        seconds(2.0);
    }
    // Back to a fresh title over the same save folder, as a new run of the game would start.
    void Restart() {
        ResetRunKeepingTheSave();
        Storage::Close();
        engine.LoadScene("MenuScene");
        frames(1);
    }
    void ResetRunKeepingTheSave() {
        if (GameObject* manager = GameObject::Find("GameManagerGO")) engine.DestroyImmediate(manager);
        GameManager::isAppQuiting = false;
        GameManager::m_Instance = nullptr;
        log.clear();
    }
    // Every key the game writes inside a level, in its order.
    std::vector<std::string> GameKeys() {
        gm().isInLevel = true;
        std::vector<std::string> keys;
        for (const SaveManager::SaveEntry& entry : gm().saveManager()->SaveEntries(gm())) keys.push_back(entry.key);
        gm().isInLevel = false;
        return keys;
    }
};

// Random values under the game's own keys and keys of nobody's, some stored as text where a number
// belongs; each save claims a level in progress, so continuing rebuilds it from these values.
TEST_F(SaveDamageTest, ASaveOfRandomKeysAndValuesContinuesWithoutACrashOrAHang) {
    const std::vector<std::string> keys = GameKeys();
    ASSERT_EQ(keys.size(), 186u);
    const int extremes[] = {INT_MIN, -2100000000, -1, 0, 1, 2, 3, 5, 20, 100, 1000, 10000000, 2100000000, INT_MAX};
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        store().DeleteAll();
        for (const std::string& key : keys) {
            const int value = pick(3) == 0 ? static_cast<int>(random()) : extremes[pick(std::size(extremes))];
            if (pick(10) == 0) store().SetString(key, std::to_string(value) + "x");
            else store().SetInt(key, value);
        }
        for (int k = 0; k < 40; ++k) store().SetInt("foreign " + std::to_string(random()), static_cast<int>(random()));
        store().SetString("gameVersion", "9.9.9-foreign");
        store().SetString("haveEndless", pick(2) ? "1" : "yes");
        store().SetInt("isInLevel", 1);
        store().Flush();
        Restart();

        Continue();
        EXPECT_EQ(scene(), "MainScene");
        seconds(1.0);  // the rebuilt level runs on
        const int waves = gm().waveManager() ? gm().waveManager()->waveCnt : -1;
        EXPECT_GE(waves, 1);
        Storage::Close();
        engine.LoadScene("MenuScene");
        frames(1);
    }
}

// A save the game wrote (a level with its counters), then the file damaged as a disk or another
// program could damage it; the copy beside it good or damaged too.
TEST_F(SaveDamageTest, ADamagedSaveFallsBackToItsLastGoodCopyOrTheGameStartsAnew) {
    struct Case {
        const char* what;
        void (*damage)(const fs::path& file);
        bool backupDamaged;
    };
    auto truncate = [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 3); };
    auto garbage = [](const fs::path& f) { WriteBytes(f, RandomBytes(fs::file_size(f), 7)); };
    auto checksum = [](const fs::path& f) { ExecOnFile(f, "UPDATE kv SET value = 999 WHERE key = 'resStorage 2'"); };
    const Case cases[] = {
        {"truncated", truncate, false},
        {"garbage", garbage, false},
        {"fails its checksum", checksum, false},
        {"truncated, the copy garbage", truncate, true},
        {"fails its checksum, the copy too", checksum, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store().DeleteAll();
        store().SetString("gameVersion", "0.1.0");
        store().SetString("haveEndless", "1");
        store().SetInt("gameCycleNum", 2);
        store().SetInt("isInLevel", 1);
        store().SetInt("waveCnt", 3);
        store().SetInt("resStorage 2", 321);
        store().Flush();
        Storage::Close();
        c.damage(file());
        if (c.backupDamaged) c.damage(fs::path(file().string() + ".bak"));
        Restart();

        Continue();
        if (!c.backupDamaged) {
            EXPECT_EQ(store().opening(), KeyValueStore::Opening::RestoredFromBackup);
            EXPECT_EQ(scene(), "MainScene");
            EXPECT_EQ(gm().gameCycleNum, 2);
            EXPECT_EQ(ledger().GetResource(static_cast<int>(ResType::Wood)), 321);
        } else {
            EXPECT_EQ(store().opening(), KeyValueStore::Opening::StartedEmpty);
            EXPECT_TRUE(log.contains("moved aside")) << "the damage is named in the log";
            EXPECT_EQ(scene(), "ModeScene") << "a new game";
            EXPECT_EQ(gm().gameCycleNum, 1);
        }
        EXPECT_FALSE(MovedAside(saves.path(), "prefs.db").empty()) << "the damaged file is kept aside";
        for (const fs::path& moved : EntriesStartingWith(saves.path(), "prefs.db")) {
            const std::string name = moved.filename().string();
            if (name.find(".broken-") != std::string::npos) fs::remove(moved);
        }
        Storage::Close();
        engine.LoadScene("MenuScene");
        frames(1);
    }
}

}  // namespace
}  // namespace qv::test
