// Damage inside the values themselves passes SQLite's own checks; the store's checksum must catch
// it and fall back to the backup of the last good save.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "host/core/Log.h"
#include "host/storage/KeyValueStore.h"
#include "host/storage/StoreFiles.h"

namespace qv::test {
namespace {

using Opening = KeyValueStore::Opening;

struct Save {
    std::map<std::string, int> ints;
    std::map<std::string, std::string> texts;
};

// A save big enough to fill several pages, with values that differ from key to key.
Save MakeSave(const fs::path& file) {
    Save save;
    for (int i = 0; i < 150; ++i) save.ints["level." + std::to_string(i)] = i * 7919 - 300'000;
    for (int i = 0; i < 60; ++i) {
        save.texts["note." + std::to_string(i)] = "note " + std::to_string(i) + ": " + std::string(40 + i, 'a' + i % 26);
    }
    KeyValueStore store(file);
    for (const auto& [key, value] : save.ints) store.SetInt(key, value);
    for (const auto& [key, value] : save.texts) store.SetString(key, value);
    store.Flush();
    return save;
}

// How many keys of `save` the store does not hold as saved, plus any key it holds beyond them.
int Differences(const KeyValueStore& store, const Save& save) {
    int differences = 0;
    for (const auto& [key, value] : save.ints) differences += !store.HasKey(key) || store.GetInt(key) != value;
    for (const auto& [key, value] : save.texts) differences += !store.HasKey(key) || store.GetString(key) != value;
    differences += store.HasKey("level.-1");
    return differences;
}

struct Pages {
    int size = 0;
    std::vector<int> numbers;  // 1-based, as SQLite counts them
};

// The pages that hold the entries (keys and values) of the store's table.
Pages ValuePages(const fs::path& file) {
    Pages pages;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &query, nullptr);
    if (sqlite3_step(query) == SQLITE_ROW) pages.size = sqlite3_column_int(query, 0);
    sqlite3_finalize(query);
    sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = 'kv' AND pagetype IN ('leaf', 'overflow')", -1,
                       &query, nullptr);
    while (sqlite3_step(query) == SQLITE_ROW) pages.numbers.push_back(sqlite3_column_int(query, 0));
    sqlite3_finalize(query);
    sqlite3_close(db);
    return pages;
}

// Every entry in a folder, by name, so a case can put the folder back as it was.
void PutBack(const fs::path& folder, const std::map<std::string, std::string>& files) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [name, bytes] : files) WriteBytes(folder / name, bytes);
}

// Flipped bits anywhere in the value pages, 53 seeded places: each one is caught (and the backup
// read instead) or left the values as saved.
TEST(KeyValueStoreChecksumTest, FlippedBytesInValuePagesAreCaughtOrReadRight) {
    TempDir dir;
    const fs::path file = dir.path() / "store.db";
    const Save save = MakeSave(file);
    const Pages pages = ValuePages(file);
    ASSERT_GT(pages.size, 0);
    ASSERT_GE(pages.numbers.size(), 2u);
    const std::string pristine = ReadBytes(file);
    const std::string backup = ReadBytes(file.string() + ".bak");

    std::mt19937 random(53);
    int caught = 0;
    for (int round = 0; round < 53; ++round) {
        const int page = pages.numbers[random() % pages.numbers.size()];
        const size_t offset = static_cast<size_t>(page - 1) * pages.size + random() % pages.size;
        const auto mask = static_cast<char>(1 + random() % 255);
        SCOPED_TRACE("page " + std::to_string(page) + ", offset " + std::to_string(offset));
        std::string damaged = pristine;
        damaged[offset] ^= mask;
        PutBack(dir.path(), {{"store.db", damaged}, {"store.db.bak", backup}});

        LogCapture log;
        KeyValueStore store(file);
        EXPECT_EQ(Differences(store, save), 0);
        if (store.opening() == Opening::RestoredFromBackup) {
            ++caught;
            EXPECT_TRUE(log.contains("fell back to its backup"));
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.lines()[0].text.find('\n'), std::string::npos) << "one line: " << log.lines()[0].text;
            EXPECT_EQ(MovedAside(dir.path(), "store.db").size(), 1u);
        } else {
            EXPECT_EQ(store.opening(), Opening::Opened);
            EXPECT_FALSE(HasWarningOrError(log));
        }
    }
    EXPECT_GT(caught, 0);
}

// Changes one character of a text value in place: the pages stay well formed, only the value differs.
void AlterNote(const fs::path& file) {
    std::string bytes = ReadBytes(file);
    const size_t at = bytes.find("note 7: ");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 8] = 'Z';
    WriteBytes(file, bytes);
}

void DropChecksum(const fs::path& file) { ExecOnFile(file, "DELETE FROM kv_meta"); }

void RemoveFile(const fs::path& file) { fs::remove(file); }

void LeaveAlone(const fs::path&) {}

struct DamageCase {
    const char* name;
    void (*damageFile)(const fs::path& file);
    void (*damageBackup)(const fs::path& backup);
    Opening opening;
    size_t fileMovedAside;    // "store.db.broken-..." afterwards
    size_t backupMovedAside;  // "store.db.bak.broken-..." afterwards
    bool saveKept;
    const char* said;
};

const DamageCase kDamageCases[] = {
    {"altered value, good backup", AlterNote, LeaveAlone, Opening::RestoredFromBackup, 1, 0, true,
     "checksum does not match"},
    {"checksum row gone, good backup", DropChecksum, LeaveAlone, Opening::RestoredFromBackup, 1, 0, true,
     "checksum is missing"},
    {"altered value, altered backup", AlterNote, AlterNote, Opening::StartedEmpty, 1, 1, false, "damaged too"},
    {"altered value, no backup", AlterNote, RemoveFile, Opening::StartedEmpty, 1, 0, false, "no backup"},
    {"good file, altered backup", LeaveAlone, AlterNote, Opening::Opened, 0, 0, true, "opened with 210 keys"},
};

TEST(KeyValueStoreChecksumTest, DamagedSaveFallsBackToAGoodBackupOrStartsEmpty) {
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "store.db";
        const fs::path backup = file.string() + ".bak";
        const Save save = MakeSave(file);
        c.damageFile(file);
        c.damageBackup(backup);
        const std::string damagedFile = ReadBytes(file);
        const std::string damagedBackup = ReadBytes(backup);

        LogCapture log;
        KeyValueStore store(file);
        EXPECT_EQ(store.opening(), c.opening);
        EXPECT_TRUE(log.contains(c.said));
        EXPECT_EQ(Differences(store, save), c.saveKept ? 0 : 210);
        // What was damaged is kept as it was, for inspection.
        const std::vector<fs::path> fileAsides = MovedAside(dir.path(), "store.db");
        const std::vector<fs::path> backupAsides = MovedAside(dir.path(), "store.db.bak");
        ASSERT_EQ(fileAsides.size(), c.fileMovedAside);
        ASSERT_EQ(backupAsides.size(), c.backupMovedAside);
        for (const fs::path& aside : fileAsides) EXPECT_EQ(ReadBytes(aside), damagedFile);
        for (const fs::path& aside : backupAsides) EXPECT_EQ(ReadBytes(aside), damagedBackup);
    }
}

// A file written before checksums were kept opens as it did, and gets its checksum (and a backup)
// at the next flush, even one with nothing new to save; from then on a change made behind the
// store's back is caught.
TEST(KeyValueStoreChecksumTest, FileWithoutChecksumOpensAndGetsOneAtTheNextFlush) {
    TempDir dir;
    const fs::path file = dir.path() / "store.db";
    ExecOnFile(file,
               "PRAGMA journal_mode=WAL;"
               "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
               "INSERT INTO kv VALUES('gold', 120), ('name', 'Ada')");
    {
        LogCapture log;
        KeyValueStore store(file);
        EXPECT_EQ(store.opening(), Opening::Opened);
        EXPECT_EQ(store.GetInt("gold"), 120);
        EXPECT_EQ(store.GetString("name"), "Ada");
        EXPECT_FALSE(HasWarningOrError(log));
        EXPECT_TRUE(log.contains("no checksum yet"));
        store.Flush();
    }
    EXPECT_TRUE(fs::exists(file.string() + ".bak"));

    ExecOnFile(file, "UPDATE kv SET value = 999999 WHERE key = 'gold'");
    LogCapture log;
    KeyValueStore store(file);
    EXPECT_EQ(store.opening(), Opening::RestoredFromBackup);
    EXPECT_EQ(store.GetInt("gold"), 120);
    EXPECT_EQ(store.GetString("name"), "Ada");
}

}  // namespace
}  // namespace qv::test
