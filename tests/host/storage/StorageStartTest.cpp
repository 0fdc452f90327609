// The game's start-up (shared by both faces) opens the save file at once, so damage is found and
// logged when the game starts, not at the first read of a key.
#include <gtest/gtest.h>

#include <string>

#include "host/core/Application.h"
#include "host/core/Log.h"
#include "host/platform/Platform.h"
#include "host/storage/StoreFiles.h"
#include "host/storage/Storage.h"

namespace qv::test {
namespace {

void MakeSaveOfThree(const fs::path& file) {
    KeyValueStore store(file);
    for (const char* key : {"a", "b", "c"}) store.SetInt(key, 1);
    store.Flush();
}

void MakeGarbage(const fs::path& file) { WriteBytes(file, RandomBytes(8192, 5)); }

struct StartCase {
    const char* name;
    void (*make)(const fs::path& file);
    const char* said;
    size_t movedAside;
};

TEST(StorageStartTest, StartUpOpensTheSaveFileAndLogsWhatItFound) {
    const StartCase cases[] = {
        {"healthy save", MakeSaveOfThree, "opened with 3 keys", 0},
        {"damaged save", MakeGarbage, "moved aside", 1},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "prefs.db";
        c.make(file);
        RunOptions options;
        options.dataDir = dir.path();
        LogCapture log;
        PrepareRun(options);
        EXPECT_EQ(MovedAside(dir.path(), "prefs.db").size(), c.movedAside);
        Storage::Close();
        Log::CloseFile();
        Application::SetDataDirectory({});
        Application::SetContentDirectory({});
        EXPECT_TRUE(log.contains(file.string()));
        EXPECT_TRUE(log.contains(c.said));
        const std::string logFile = ReadBytes(dir.path() / "quorvale.log");
        EXPECT_NE(logFile.find(c.said), std::string::npos) << logFile;
    }
}

}  // namespace
}  // namespace qv::test
