// The key-value store opening a fuzzed prefs.db. Whatever the file holds, opening never crashes
// or throws; a file it cannot use is moved aside whole (its bytes as they were); and a store that
// opened on the file keeps what a flush wrote, as a second open of the file shows.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "ScratchDir.h"
#include "host/core/Log.h"
#include "host/storage/KeyValueStore.h"

namespace {
namespace fs = std::filesystem;

// Keys the seed files hold, so their values are read through the store's own paths.
const char* const kSeedKeys[] = {"money", "glory", "level", "music", "deviceName", "cycle", "settings"};

[[noreturn]] void Fail(const std::string& why) {
    std::cerr << "store: " << why << '\n';
    std::abort();
}

const fs::path& Folder() {
    static qv::fuzz::ScratchDir scratch("store");
    static const bool quiet = (qv::Log::SetEcho(false), true);
    (void)quiet;
    return scratch.path();
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file moved aside is the input, byte for byte: damage is kept for inspection, not changed.
void CheckMovedAsideWhole(const fs::path& folder, const std::string& input) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("prefs.db.broken-") || name.ends_with("-wal") || name.ends_with("-shm") ||
            name.ends_with("-journal"))
            continue;
        if (ReadBytes(entry.path()) != input) Fail("the file moved aside is not the file that was there");
    }
}

// Opens the store, reads it, changes it and flushes; true when the flush went to the file.
bool OpenChangeAndFlush(const fs::path& file) {
    qv::LogCapture log;
    qv::KeyValueStore store(file);
    for (const char* key : kSeedKeys) {
        (void)store.HasKey(key);
        (void)store.GetInt(key);
        (void)store.GetString(key);
    }
    store.SetInt("fuzz.count", 12345);
    store.SetString("fuzz.text", "written");
    store.DeleteKey("money");
    store.Flush();
    return !store.inMemory() && !log.contains("save failed");
}

void CheckFlushKept(const fs::path& file) {
    qv::KeyValueStore again(file);
    if (again.inMemory()) Fail("a file that took a flush cannot be opened again");
    if (again.GetInt("fuzz.count") != 12345 || again.GetString("fuzz.text") != "written" || again.HasKey("money"))
        Fail("a flush that reported no failure did not keep its changes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path folder = Folder() / "run";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "prefs.db";
    qv::fuzz::ScratchDir::Write(file, data, size);
    const bool flushed = OpenChangeAndFlush(file);
    CheckMovedAsideWhole(folder, std::string(reinterpret_cast<const char*>(data), size));
    if (flushed) CheckFlushKept(file);
    return 0;
}
