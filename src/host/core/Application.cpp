/*
 * Holds the process-wide state behind Application's static functions in one shared object. The
 * quit, frame-rate and full-screen values are separate atomics, readable from any thread without a
 * lock; the directory overrides and cached device identifiers share one mutex; the game speed
 * functions have neither and rely on main-thread use. The device identifier draws on the rest: the
 * data directory is settled first, then the cache, the file and lastly a fresh random value are
 * tried in that order.
 */
#include "host/core/Application.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>

#include <pwd.h>
#include <unistd.h>

#include "host/core/BuildInfo.h"
#include "host/core/Log.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

constexpr const char* kDirectoryName = "quorvale";
constexpr const char* kDeviceIdFile = "device-id";
constexpr std::size_t kDeviceIdDigits = 32;

struct AppState {
    std::atomic<bool> quitRequested{false};
    std::atomic<int> quitStatus{0};
    std::atomic<int> frameRate{Application::kDefaultFrameRate};
    std::atomic<bool> frameRateCapped{true};
    std::atomic<bool> fullScreen{false};
    Application::SpeedReader readSpeed;  // the game speed: read and changed on the main thread only
    Application::SpeedWriter writeSpeed;

    std::mutex mutex;  // guards everything below
    fs::path dataOverride;
    fs::path contentOverride;
    // Keyed by data directory, so changing the directory and changing it back finds the same
    // identifier without reading the file again.
    std::map<fs::path, std::string> deviceIds;
};

// A function-local static is built on first use, and safely so with several threads, so even code
// that runs before main may call in here.
AppState& state() {
    static AppState s;
    return s;
}

// A variable that is set but empty counts as unset, which lets callers fall through to their next
// choice.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// HOME wins over the account's password entry; the temporary directory is the last resort when
// neither names a home.
fs::path homeDirectory() {
    if (auto home = environment("HOME")) return *home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return fs::temp_directory_path();
}

fs::path defaultDataDirectory() {
    // XDG asks that an empty or relative XDG_DATA_HOME be ignored.
    if (auto xdg = environment("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) {
        return fs::path(*xdg) / kDirectoryName;
    }
    return homeDirectory() / ".local" / "share" / kDirectoryName;
}

// Uppercase digits are refused too, so a file holding them gets a new identifier.
bool isDeviceId(const std::string& text) {
    if (text.size() != kDeviceIdDigits) return false;
    for (char c : text) {
        bool digit = c >= '0' && c <= '9';
        bool lowerHex = c >= 'a' && c <= 'f';
        if (!digit && !lowerHex) return false;
    }
    return true;
}

std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n";
    std::size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

// The file's identifier, or nothing when it is missing, empty or malformed.
std::optional<std::string> readDeviceId(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened is treated as a first run and passes without a warning, unlike
    // one whose content is wrong.
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    std::string id = trimmed(text.str());
    if (!isDeviceId(id)) {
        Log::Warning("Replacing a malformed device identifier in " + file.string());
        return std::nullopt;
    }
    return id;
}

// Each 32-bit draw gives eight digits, lowest four bits first: 0x1234ABCD appends "dcba4321". Four
// draws make exactly 32; a kDeviceIdDigits that is not a multiple of 8 would overshoot and fail
// isDeviceId.
std::string newDeviceId() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device device;
    std::string id;
    while (id.size() < kDeviceIdDigits) {
        std::uint32_t bits = device();
        for (int nibble = 0; nibble < 8; ++nibble) {
            id += kHex[bits & 0xF];
            bits >>= 4;
        }
    }
    return id;
}

// Writes beside the file and renames, so a crash never leaves half an identifier behind.
void writeDeviceId(const fs::path& directory, const std::string& id) {
    std::error_code error;
    // A failure here needs no check of its own: the stream below then cannot open, and the test
    // after the flush reports it.
    fs::create_directories(directory, error);
    fs::path file = directory / kDeviceIdFile;
    fs::path partial = directory / (std::string(kDeviceIdFile) + ".partial");
    {
        // The inner block closes the stream before the rename. Flushing first brings out write
        // errors such as a full disk while the old file is still untouched.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << id << '\n';
        if (!out.flush()) {
            Log::Warning("Could not save the device identifier in " + directory.string());
            return;
        }
    }
    fs::rename(partial, file, error);
    if (error) Log::Warning("Could not save the device identifier: " + error.message());
}

}  // namespace

std::string Application::version() { return QUORVALE_VERSION; }
std::string Application::packageId() { return QUORVALE_PACKAGE_ID; }
std::string Application::productName() { return "Quorvale"; }

void Application::Quit(int status) {
    // The status is stored before the flag, so a thread that sees the request does not read the
    // status from before it. ClearQuit lowers the flag first for the same reason.
    state().quitStatus = status;
    state().quitRequested = true;
}

bool Application::isQuitRequested() { return state().quitRequested; }
int Application::quitStatus() { return state().quitStatus; }

void Application::ClearQuit() {
    state().quitRequested = false;
    state().quitStatus = 0;
}

int Application::targetFrameRate() { return state().frameRate; }

void Application::SetTargetFrameRate(int fps) {
    state().frameRate = fps > 0 ? fps : kDefaultFrameRate;
}

bool Application::frameRateCapped() { return state().frameRateCapped; }
void Application::SetFrameRateCapped(bool capped) { state().frameRateCapped = capped; }
bool Application::fullScreenWanted() { return state().fullScreen; }
void Application::SetFullScreenWanted(bool full) { state().fullScreen = full; }
// Handing over empty functions withdraws the access: the speed then reads 1 and changes are
// refused.
void Application::SetGameSpeedAccess(SpeedReader read, SpeedWriter write) {
    state().readSpeed = std::move(read);
    state().writeSpeed = std::move(write);
}

int Application::gameSpeed() {
    const int speed = state().readSpeed ? state().readSpeed() : 1;
    // The reader is the game's own code, so its answer is forced into range: 0 becomes 1 and 5
    // becomes 3.
    return std::clamp(speed, 1, kMaxGameSpeed);
}

bool Application::SetGameSpeed(int speed) {
    if (speed < 1 || speed > kMaxGameSpeed || !state().writeSpeed) return false;
    return state().writeSpeed(speed);
}

fs::path Application::dataDirectory() {
    {
        // The lock covers only the override, which is copied out under it; the default is worked
        // out afresh on each call.
        std::lock_guard lock(state().mutex);
        if (!state().dataOverride.empty()) return state().dataOverride;
    }
    return defaultDataDirectory();
}

void Application::SetDataDirectory(fs::path dir) {
    std::lock_guard lock(state().mutex);
    state().dataOverride = std::move(dir);
}

fs::path Application::contentDirectory() {
    std::lock_guard lock(state().mutex);
    if (!state().contentOverride.empty()) return state().contentOverride;
    return QUORVALE_SOURCE_DATA_DIR;
}

void Application::SetContentDirectory(fs::path dir) {
    std::lock_guard lock(state().mutex);
    state().contentOverride = std::move(dir);
}

std::string Application::deviceUniqueIdentifier() {
    // This must come before the lock below: dataDirectory takes the same mutex, which is not
    // recursive, and would deadlock.
    fs::path directory = dataDirectory();
    // Held through the file work, so two threads asking at once cannot each make a different
    // identifier.
    std::lock_guard lock(state().mutex);
    auto& cache = state().deviceIds;
    if (auto found = cache.find(directory); found != cache.end()) return found->second;

    std::optional<std::string> id = readDeviceId(directory / kDeviceIdFile);
    if (!id) {
        id = newDeviceId();
        writeDeviceId(directory, *id);
    }
    // Cached even when the file could not be written, so the identifier stays the same until the
    // cache is dropped.
    cache[directory] = *id;
    return *id;
}

void Application::ForgetDeviceIdentifier() {
    std::lock_guard lock(state().mutex);
    state().deviceIds.clear();
}

std::chrono::system_clock::time_point Application::utcNow() { return std::chrono::system_clock::now(); }

long long Application::utcMillisecondsSinceEpoch() {
    using std::chrono::milliseconds;
    // Floor rounds towards the past on both sides of 1970: 1.5 ms gives 1 and -1.5 ms gives -2,
    // where a plain cast would give -1.
    return std::chrono::floor<milliseconds>(utcNow().time_since_epoch()).count();
}

}  // namespace qv
