#include "host/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "host/core/Log.h"
#include "host/storage/StoreFiles.h"

namespace qv {
namespace {
namespace fs = std::filesystem;

using namespace qv::test;

// --- Values survive reopening --------------------------------------------------------------------

struct IntCase {
    std::string key;
    int value;
};
struct TextCase {
    std::string key;
    std::string value;
};

const std::vector<IntCase> kInts = {
    {"zero", 0},          {"negative", -42},        {"large", 2'000'000'000},
    {"min", INT_MIN},     {"max", INT_MAX},         {"key with 'quotes' and \"more\"", 7},
};
const std::vector<TextCase> kTexts = {
    {"empty", ""},
    {"chinese", "你好，世界！存档一"},
    {"quotes", "it's \"quoted\"'); DROP TABLE kv; --"},
    {"digits", "42"},  // text that looks like a number stays text
    {"newline", "line one\nline two"},
    {"embedded nul", std::string("a\0b", 3)},
};

void ExpectAllCases(const KeyValueStore& store) {
    for (const IntCase& c : kInts) {
        EXPECT_TRUE(store.HasKey(c.key)) << c.key;
        EXPECT_EQ(store.GetInt(c.key), c.value) << c.key;
        EXPECT_EQ(store.GetString(c.key), "") << c.key << " is an integer";
    }
    for (const TextCase& c : kTexts) {
        EXPECT_TRUE(store.HasKey(c.key)) << c.key;
        EXPECT_EQ(store.GetString(c.key), c.value) << c.key;
        EXPECT_EQ(store.GetInt(c.key), 0) << c.key << " is text";
    }
    EXPECT_FALSE(store.HasKey("missing"));
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetString("missing"), "");
}

TEST(KeyValueStoreTest, ValuesRoundTripAcrossReopenInNewFolders) {
    TempDir dir;
    const fs::path file = dir.path() / "deep" / "er" / "store.db";
    LogCapture log;
    {
        KeyValueStore store(file);
        EXPECT_FALSE(store.inMemory());
        EXPECT_EQ(store.file(), file);
        for (const IntCase& c : kInts) store.SetInt(c.key, c.value);
        for (const TextCase& c : kTexts) store.SetString(c.key, c.value);
        ExpectAllCases(store);  // reads come from memory before any flush
        store.Flush();
    }
    KeyValueStore reopened(file);
    ExpectAllCases(reopened);
    EXPECT_FALSE(HasWarningOrError(log));
}

TEST(KeyValueStoreTest, OverwriteMayChangeTheType) {
    TempDir dir;
    const fs::path file = dir.path() / "store.db";
    {
        KeyValueStore store(file);
        store.SetInt("a", 1);
        store.SetString("b", "text");
        store.Flush();
        store.SetString("a", "now text");
        store.SetInt("b", 5);
        store.Flush();
    }
    KeyValueStore reopened(file);
    EXPECT_EQ(reopened.GetString("a"), "now text");
    EXPECT_EQ(reopened.GetInt("a"), 0);
    EXPECT_EQ(reopened.GetInt("b"), 5);
    EXPECT_EQ(reopened.GetString("b"), "");
}

TEST(KeyValueStoreTest, DeletesPersist) {
    TempDir dir;
    const fs::path file = dir.path() / "store.db";
    {
        KeyValueStore store(file);
        for (const char* key : {"a", "b", "c"}) store.SetInt(key, 1);
        store.Flush();
        store.DeleteKey("b");
        store.SetInt("c", 2);
        store.DeleteKey("c");
        store.SetInt("c", 3);  // deleted then set again before the flush: the set wins
        EXPECT_FALSE(store.HasKey("b"));
        store.Flush();
    }
    {
        KeyValueStore store(file);
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_EQ(store.GetInt("c"), 3);
        store.DeleteAll();
        store.SetString("d", "kept");
        EXPECT_FALSE(store.HasKey("a"));
        store.Flush();
    }
    {
        KeyValueStore store(file);
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("c"));
        EXPECT_EQ(store.GetString("d"), "kept");
        store.DeleteAll();
        store.Flush();
    }
    KeyValueStore emptied(file);
    EXPECT_FALSE(emptied.HasKey("d"));
}

TEST(KeyValueStoreTest, UnflushedChangesAreLostOnReopen) {
    TempDir dir;
    const fs::path file = dir.path() / "store.db";
    {
        KeyValueStore store(file);
        store.SetInt("saved", 1);
        store.SetString("text", "saved");
        store.Flush();
        store.SetInt("saved", 2);
        store.SetInt("new", 3);
        store.DeleteKey("text");
    }
    {
        KeyValueStore store(file);
        EXPECT_EQ(store.GetInt("saved"), 1);
        EXPECT_FALSE(store.HasKey("new"));
        EXPECT_EQ(store.GetString("text"), "saved");
        store.DeleteAll();  // an unflushed DeleteAll is lost too
    }
    KeyValueStore store(file);
    EXPECT_EQ(store.GetInt("saved"), 1);
}

// A flush that SQLite refuses halfway (here: a trigger rejecting one key) must leave the file exactly as
// it was, DeleteAll included, and keep the changes for the next flush.
TEST(KeyValueStoreTest, FailedFlushIsRolledBackLoggedAndRetried) {
    TempDir dir;
    const fs::path file = dir.path() / "store.db";
    KeyValueStore store(file);
    store.SetInt("old", 1);
    store.Flush();
    ExecOnFile(file,
               "CREATE TRIGGER refuse BEFORE INSERT ON kv WHEN NEW.key = 'poison' "
               "BEGIN SELECT RAISE(ABORT, 'poison refused'); END");

    LogCapture log;
    store.DeleteAll();
    store.SetInt("new", 2);
    store.SetInt("poison", 3);
    store.Flush();
    EXPECT_TRUE(log.contains("poison refused"));
    EXPECT_TRUE(log.contains(file.string()));
    EXPECT_EQ(store.GetInt("new"), 2);  // still readable in memory
    {
        KeyValueStore onDisk(file);
        EXPECT_EQ(onDisk.GetInt("old"), 1);
        EXPECT_FALSE(onDisk.HasKey("new"));
    }

    ExecOnFile(file, "DROP TRIGGER refuse");
    log.clear();
    store.Flush();
    EXPECT_FALSE(HasWarningOrError(log));
    KeyValueStore onDisk(file);
    EXPECT_FALSE(onDisk.HasKey("old"));
    EXPECT_EQ(onDisk.GetInt("new"), 2);
    EXPECT_EQ(onDisk.GetInt("poison"), 3);
}

// --- Files that cannot be used --------------------------------------------------------------------

struct BrokenCase {
    const char* name;
    void (*make)(const fs::path& file);
    bool garbageWal;  // also leave a garbage "-wal" beside it, which must move along
};

void MakeRandomFile(const fs::path& file) { WriteBytes(file, RandomBytes(8192, 7)); }

void MakeTruncatedHeader(const fs::path& file) {
    {
        KeyValueStore store(file);
        store.SetString("lost", "value");
        store.Flush();
    }
    fs::resize_file(file, 40);
}

void MakeDamagedPages(const fs::path& file) {
    {
        KeyValueStore store(file);
        for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'x'));
        store.Flush();
    }
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 3u * 4096u);
    bytes.replace(4096, 4096, RandomBytes(4096, 11));  // the table's root page
    WriteBytes(file, bytes);
}

// "store.db.broken-yyyymmddThhmmss", optionally followed by "-wal" or "-shm".
bool IsMovedAsideName(std::string name) {
    const std::string prefix = "store.db.broken-";
    if (name.rfind(prefix, 0) != 0) return false;
    name.erase(0, prefix.size());
    if (name.ends_with("-wal") || name.ends_with("-shm")) name.resize(name.size() - 4);
    if (name.size() != 15 || name[8] != 'T') return false;
    name.erase(8, 1);
    return std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Damage that reading the table does not meet: the pages freed by an earlier DeleteAll.
void MakeDamagedFreeList(const fs::path& file) {
    {
        KeyValueStore store(file);
        for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'x'));
        store.Flush();
        store.DeleteAll();
        store.Flush();
    }
    std::string bytes = ReadBytes(file);
    const auto byteAt = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
    const uint32_t trunk = byteAt(32) << 24 | byteAt(33) << 16 | byteAt(34) << 8 | byteAt(35);
    ASSERT_GT(trunk, 1u) << "no free pages";
    bytes.replace((trunk - 1) * 4096, 4096, RandomBytes(4096, 13));
    WriteBytes(file, bytes);
}

// A file of a build that kept no checksum, one byte of a key changed so the rows are out of key
// order: reading every row meets no fault, but the next flush's delete and upsert would miss.
void MakeKeysOutOfOrder(const fs::path& file) {
    fs::copy_file(fs::path(QUORVALE_TEST_DATA_DIR) / "store" / "legacy-keys-out-of-order.db", file);
}

const BrokenCase kBrokenCases[] = {
    {"random bytes", MakeRandomFile, true},
    {"truncated header", MakeTruncatedHeader, false},
    {"damaged pages", MakeDamagedPages, false},
    {"damaged free list", MakeDamagedFreeList, false},
    {"keys out of order, no checksum", MakeKeysOutOfOrder, false},
};

// With no backup to fall back to (the checksum tests cover the backup).
TEST(KeyValueStoreBrokenFileTest, BrokenFileIsMovedAsideAndStoreStartsEmpty) {
    for (const BrokenCase& c : kBrokenCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "store.db";
        c.make(file);
        fs::remove(file.string() + ".bak");
        const std::string wal = RandomBytes(1000, 3);
        if (c.garbageWal) WriteBytes(file.string() + "-wal", wal);
        const std::string original = ReadBytes(file);

        LogCapture log;
        {
            KeyValueStore store(file);
            EXPECT_FALSE(store.inMemory());
            EXPECT_FALSE(store.HasKey("lost"));
            EXPECT_FALSE(store.HasKey("key1"));
            EXPECT_TRUE(log.contains(file.string()));
            EXPECT_TRUE(log.contains("moved aside"));
            EXPECT_TRUE(log.contains("starting empty"));
            EXPECT_EQ(store.opening(), KeyValueStore::Opening::StartedEmpty);

            std::vector<fs::path> asides;
            for (const fs::path& p : EntriesStartingWith(dir.path(), "store.db.broken-")) {
                if (!IsMovedAsideName(p.filename().string())) ADD_FAILURE() << "unexpected " << p;
                else if (!p.string().ends_with("-wal") && !p.string().ends_with("-shm")) asides.push_back(p);
            }
            ASSERT_EQ(asides.size(), 1u);
            const fs::path& aside = asides[0];
            EXPECT_EQ(ReadBytes(aside), original);
            if (c.garbageWal) {
                EXPECT_EQ(ReadBytes(aside.string() + "-wal"), wal);
            }

            store.SetInt("after", 7);
            store.Flush();
        }
        log.clear();
        KeyValueStore reopened(file);
        EXPECT_EQ(reopened.GetInt("after"), 7);
        EXPECT_FALSE(HasWarningOrError(log));
    }
}

// A healthy file that another program holds locked is not damage: it must stay where it is, untouched.
TEST(KeyValueStoreBrokenFileTest, LockedFileIsLeftInPlace) {
    TempDir dir;
    const fs::path file = dir.path() / "store.db";
    {
        KeyValueStore store(file);
        store.SetInt("kept", 1);
        store.Flush();
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        LogCapture log;
        KeyValueStore store(file);
        EXPECT_TRUE(store.inMemory());
        EXPECT_TRUE(log.contains("locked"));
        EXPECT_TRUE(EntriesStartingWith(dir.path(), "store.db.broken-").empty());
    }
    sqlite3_close(other);
    KeyValueStore store(file);
    EXPECT_EQ(store.GetInt("kept"), 1);
}

// --- Killed while saving --------------------------------------------------------------------------

constexpr int kKillKeys = 186;

// Saves forever in a forked child: every key and "version" get the loop number, then the number goes
// down the pipe once its flush has returned.
[[noreturn]] void SaveForever(const fs::path& file, int first, int pipeOut) {
    KeyValueStore store(file);
    if (store.inMemory()) _exit(2);
    for (int i = first;; ++i) {
        for (int k = 0; k < kKillKeys; ++k) store.SetInt("k" + std::to_string(k), i);
        store.SetString("version", "v" + std::to_string(i));
        store.Flush();
        if (write(pipeOut, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
    }
}

// Reads one number from the child; false at end of pipe or after a long silence.
bool ReadNumber(int pipeIn, int& number, int timeoutMs) {
    pollfd wait{pipeIn, POLLIN, 0};
    if (poll(&wait, 1, timeoutMs) <= 0) return false;
    return read(pipeIn, &number, sizeof number) == static_cast<ssize_t>(sizeof number);
}

struct KillPoint {
    int afterSaves;
    int extraDelayUs;  // shifts the kill into a different phase of the next save
};

// Lets the child save until `point`, kills it and returns the last number it reported as flushed.
int RunChildAndKill(const fs::path& file, int first, KillPoint point) {
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return INT_MAX;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        SaveForever(file, first, fds[1]);
    }
    if (child < 0) {  // never kill(-1, ...): that would signal every process we may signal
        close(fds[0]);
        close(fds[1]);
        ADD_FAILURE() << "fork failed";
        return INT_MAX;
    }
    close(fds[1]);
    int last = first - 1;
    int saves = 0;
    for (int number = 0; saves < point.afterSaves; ++saves, last = number) {
        if (!ReadNumber(fds[0], number, 60'000)) break;
    }
    if (point.extraDelayUs > 0) usleep(static_cast<useconds_t>(point.extraDelayUs));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    for (int number = 0; ReadNumber(fds[0], number, 0);) last = number;  // reported just before the kill
    close(fds[0]);
    EXPECT_EQ(saves, point.afterSaves) << "the child stopped saving early";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    return last;
}

TEST(KeyValueStoreKillTest, SigkillNeverLeavesATornSave) {
    TempDir dir;
    const fs::path file = dir.path() / "save.db";
    const KillPoint points[] = {{200, 0}, {230, 150}, {260, 900}};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int first = (round + 1) * 1'000'000;
        const int reported = RunChildAndKill(file, first, points[round]);

        LogCapture log;
        KeyValueStore store(file);
        EXPECT_FALSE(store.inMemory());
        EXPECT_FALSE(HasWarningOrError(log));
        const int n = store.GetInt("k0");
        EXPECT_GE(n, reported);
        EXPECT_EQ(store.GetString("version"), "v" + std::to_string(n));
        int torn = 0;
        for (int k = 0; k < kKillKeys; ++k) torn += store.GetInt("k" + std::to_string(k)) != n;
        EXPECT_EQ(torn, 0) << "keys not holding " << n;
    }
    EXPECT_TRUE(EntriesStartingWith(dir.path(), "save.db.broken-").empty());
}

}  // namespace
}  // namespace qv
