// A disk that fails (full, unreadable, a file that cannot be opened) is not a damaged save: the store
// must leave its file exactly as it is, run in memory and say so, and the save must be there again
// once the disk is fine.
#include <gtest/gtest.h>

#include <string>

#include "host/core/Log.h"
#include "host/storage/FaultyDisk.h"
#include "host/storage/KeyValueStore.h"
#include "host/storage/StoreFiles.h"

namespace qv::test {
namespace {

using Fault = FaultyDisk::Fault;

void MakeSave(const fs::path& file) {
    KeyValueStore store(file);
    store.SetInt("kept", 1);
    store.SetString("name", "first save");
    store.Flush();
}

// The same save as a build that kept no checksum wrote it: opening it has to add a table.
void MakeSaveWithoutChecksum(const fs::path& file) {
    ExecOnFile(file,
               "PRAGMA journal_mode=WAL;"
               "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
               "INSERT INTO kv VALUES('kept', 1), ('name', 'first save')");
}

void ExpectSave(const KeyValueStore& store) {
    EXPECT_EQ(store.GetInt("kept"), 1);
    EXPECT_EQ(store.GetString("name"), "first save");
}

void MakeDirectory(const fs::path& path) {
    fs::create_directories(path);
    WriteBytes(path / "inside.txt", "in the way");
}

struct UnusableCase {
    const char* name;
    void (*make)(const fs::path& file);
    Fault fault;
    const char* faultyFile;  // how the name of the file that fails ends
    const char* inTheWay;    // a folder made at the file's name plus this, when not null
    const char* said;        // SQLite's words for it, in the log
};

const UnusableCase kUnusableCases[] = {
    {"unreadable file", MakeSave, Fault::ReadFails, "store.db", nullptr, "disk I/O error"},
    {"file that cannot be opened", MakeSave, Fault::OpenFails, "store.db", nullptr, "unable to open"},
    {"log that cannot be opened", MakeSave, Fault::OpenFails, "store.db-wal", nullptr, "unable to open"},
    {"shared index that cannot grow", MakeSave, Fault::ShmFails, "", nullptr, "disk I/O error"},
    {"full disk for an old file", MakeSaveWithoutChecksum, Fault::WriteFails, "", nullptr, "full"},
    {"folder in the way of the log", MakeSave, Fault::None, "", "-wal", "unable to open"},
};

TEST(KeyValueStoreDiskFaultTest, UnusableHealthyFileIsLeftAsItIsAndRunsInMemory) {
    for (const UnusableCase& c : kUnusableCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "store.db";
        c.make(file);
        const std::string original = ReadBytes(file);
        const fs::path blocker = c.inTheWay ? fs::path(file.string() + c.inTheWay) : fs::path();
        if (c.inTheWay) MakeDirectory(blocker);
        {
            FaultyDisk disk;
            disk.Fail(c.fault, c.faultyFile);
            LogCapture log;
            KeyValueStore store(file);
            EXPECT_TRUE(store.inMemory());
            EXPECT_EQ(store.opening(), KeyValueStore::Opening::InMemory);
            EXPECT_FALSE(store.HasKey("kept"));
            EXPECT_TRUE(log.contains(file.string()));
            EXPECT_TRUE(log.contains(c.said));
            EXPECT_TRUE(log.contains("left as it is"));
            EXPECT_TRUE(log.contains("in memory"));
            store.SetInt("kept", 2);
            store.Flush();
        }
        EXPECT_EQ(ReadBytes(file), original);
        EXPECT_TRUE(EntriesStartingWith(dir.path(), "store.db.broken-").empty());

        if (c.inTheWay) fs::remove_all(blocker);
        LogCapture log;
        KeyValueStore store(file);
        EXPECT_EQ(store.opening(), KeyValueStore::Opening::Opened);
        ExpectSave(store);
        EXPECT_FALSE(HasWarningOrError(log));
    }
}

// A folder where the file (or its folder) should be: nothing there is moved or removed.
TEST(KeyValueStoreDiskFaultTest, UnusablePathRunsInMemory) {
    struct PathCase {
        const char* name;
        void (*block)(const fs::path& dir);
        const char* file;
    };
    const PathCase cases[] = {
        {"a file where its folder should be", [](const fs::path& dir) { WriteBytes(dir / "blocker", "a file"); },
         "blocker/store.db"},
        {"a folder where the file should be", [](const fs::path& dir) { MakeDirectory(dir / "store.db"); },
         "store.db"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.block(dir.path());
        const fs::path file = dir.path() / c.file;
        LogCapture log;
        KeyValueStore store(file);
        EXPECT_TRUE(store.inMemory());
        EXPECT_EQ(store.file(), file);
        EXPECT_TRUE(log.contains(file.string()));
        EXPECT_TRUE(log.contains("in memory"));
        EXPECT_TRUE(EntriesStartingWith(dir.path(), "store.db.broken-").empty());
        if (fs::is_directory(dir.path() / "store.db")) {
            EXPECT_TRUE(fs::exists(dir.path() / "store.db" / "inside.txt"));
        }

        log.clear();
        store.SetInt("a", 1);
        store.SetString("b", "two");
        store.Flush();
        EXPECT_EQ(store.GetInt("a"), 1);
        EXPECT_EQ(store.GetString("b"), "two");
        EXPECT_FALSE(HasWarningOrError(log));
    }
}

// Reads the save that the backup of `file` holds, the way a start finding `file` spoilt would: it
// must fall back to the backup (and any log the backup has, as after a crash).
void ExpectBackupHolds(const fs::path& file, int kept, const std::string& name) {
    const fs::path spare = file.parent_path() / "spare" / file.filename();
    fs::remove_all(spare.parent_path());
    fs::create_directories(spare.parent_path());
    WriteBytes(spare, "not a database at all, only text that is long enough to be a header");
    for (const char* part : {".bak", ".bak-wal"}) {
        if (fs::exists(file.string() + part)) fs::copy_file(file.string() + part, spare.string() + part);
    }
    KeyValueStore store(spare);
    EXPECT_EQ(store.opening(), KeyValueStore::Opening::RestoredFromBackup);
    EXPECT_EQ(store.GetInt("kept"), kept);
    EXPECT_EQ(store.GetString("name"), name);
}

// A store with a first save (and its backup) on a disk that can fail on demand.
class KeyValueStoreFlushFaultTest : public ::testing::Test {
protected:
    KeyValueStoreFlushFaultTest() {
        store_.SetInt("kept", 1);
        store_.SetString("name", "first save");
        store_.Flush();
    }

    // Flushes a second save while the disk makes `fault`, then heals it.
    void SaveSecondWhile(Fault fault, const std::string& faultyFile) {
        disk_.Fail(fault, faultyFile);
        store_.SetInt("kept", 2);
        store_.SetString("name", "second save");
        store_.Flush();
        disk_.Heal();
    }

    TempDir dir_;
    const fs::path file_ = dir_.path() / "store.db";
    const fs::path backup_ = file_.string() + ".bak";
    FaultyDisk disk_;
    KeyValueStore store_{file_};
};

TEST_F(KeyValueStoreFlushFaultTest, FullDiskKeepsTheSaveAndTheNextFlushWritesOnceThereIsSpace) {
    LogCapture log;
    SaveSecondWhile(Fault::WriteFails, "");
    EXPECT_TRUE(log.contains("save failed"));
    EXPECT_TRUE(log.contains("full"));
    EXPECT_FALSE(store_.inMemory());
    EXPECT_EQ(store_.GetInt("kept"), 2);
    ExpectBackupHolds(file_, 1, "first save");
    {
        LogCapture reading;
        KeyValueStore onDisk(file_);
        EXPECT_EQ(onDisk.opening(), KeyValueStore::Opening::Opened);
        ExpectSave(onDisk);
        EXPECT_FALSE(HasWarningOrError(reading));
    }

    log.clear();
    store_.Flush();
    EXPECT_FALSE(HasWarningOrError(log));
    EXPECT_TRUE(EntriesStartingWith(dir_.path(), "store.db.broken-").empty());
    {
        KeyValueStore onDisk(file_);
        EXPECT_EQ(onDisk.GetInt("kept"), 2);
        EXPECT_EQ(onDisk.GetString("name"), "second save");
    }
    ExpectBackupHolds(file_, 2, "second save");
}

// The save lands but its copy cannot be written: the previous backup stays whole, and the next flush
// (even with nothing new) brings it up to date.
TEST_F(KeyValueStoreFlushFaultTest, BackupThatCannotBeWrittenKeepsThePreviousOne) {
    LogCapture log;
    SaveSecondWhile(Fault::WriteFails, ".bak-wal");
    EXPECT_TRUE(log.contains(backup_.string()));
    EXPECT_TRUE(log.contains("not refreshed"));
    EXPECT_TRUE(log.contains("full"));
    ExpectBackupHolds(file_, 1, "first save");
    {
        KeyValueStore onDisk(file_);
        EXPECT_EQ(onDisk.GetInt("kept"), 2);
    }

    log.clear();
    store_.Flush();
    EXPECT_FALSE(HasWarningOrError(log));
    ExpectBackupHolds(file_, 2, "second save");
}

}  // namespace
}  // namespace qv::test
