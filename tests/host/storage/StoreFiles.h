#pragma once
// Files for the key-value store's tests: a fresh folder per test, raw bytes in and out, and SQL run
// on a store's file as another program would.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "host/core/Log.h"

namespace qv::test {
namespace fs = std::filesystem;

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = fs::temp_directory_path() /
                ("qv-kv-" + std::to_string(getpid()) + "-" + std::to_string(ticks) + "-" + std::to_string(counter++));
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string RandomBytes(size_t count, unsigned seed) {
    std::mt19937 engine(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(engine() & 0xff);
    return bytes;
}

inline bool HasWarningOrError(const LogCapture& capture) {
    for (const LogLine& line : capture.lines()) {
        if (line.level != LogLevel::Info) return true;
    }
    return false;
}

// Everything in `folder` whose name starts with `prefix`.
inline std::vector<fs::path> EntriesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
}

// What the store file `name` in `folder` was moved aside to, without the -wal and -shm moved with it.
inline std::vector<fs::path> MovedAside(const fs::path& folder, const std::string& name) {
    std::vector<fs::path> found;
    for (const fs::path& path : EntriesStartingWith(folder, name + ".broken-")) {
        const std::string text = path.string();
        if (!text.ends_with("-wal") && !text.ends_with("-shm")) found.push_back(path);
    }
    return found;
}

// Runs SQL on the store's file through a connection of its own, as another program would.
inline void ExecOnFile(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

}  // namespace qv::test
