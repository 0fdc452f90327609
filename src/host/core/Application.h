#pragma once
// Process-wide facts about the running game: what it is, where its files live, whether the
// loop has been asked to stop, and which device it runs on.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace qv {

class Application {
public:
    static std::string version();
    static std::string packageId();
    static std::string productName();

    // Asks the main loop to end after the current frame; the latest request's status wins.
    static void Quit(int status = 0);
    static bool isQuitRequested();
    static int quitStatus();
    // The engine calls this when it starts a run.
    static void ClearQuit();

    static constexpr int kDefaultFrameRate = 60;
    static int targetFrameRate();
    // A non-positive rate puts the default back.
    static void SetTargetFrameRate(int fps);
    // Whether the window's loop waits to show no more than targetFrameRate frames a second (on
    // unless told); uncapped it shows as fast as it draws.
    static bool frameRateCapped();
    static void SetFrameRateCapped(bool capped);
    // Whether the player wants the window to fill the screen: the desktop face follows it (its own
    // full-screen key flips it too), headless ignores it.
    static bool fullScreenWanted();
    static void SetFullScreenWanted(bool full);

    // The game speed: fixed game frames a shown frame runs in the window, 1 to kMaxGameSpeed. The
    // game keeps the value and hands over how to read and change it; until then it reads 1 and
    // cannot change. Main thread only.
    static constexpr int kMaxGameSpeed = 3;
    using SpeedReader = std::function<int()>;
    using SpeedWriter = std::function<bool(int speed)>;  // false: the game refused it
    static void SetGameSpeedAccess(SpeedReader read, SpeedWriter write);
    static int gameSpeed();
    // False, and nothing changed, outside 1..kMaxGameSpeed or when the game refuses it.
    static bool SetGameSpeed(int speed);

    // Where saves, the log and the device id live: the directory given by --data-dir, else
    // $XDG_DATA_HOME/quorvale, else $HOME/.local/share/quorvale. Whoever writes there creates it.
    static std::filesystem::path dataDirectory();
    // An empty path goes back to the default rule.
    static void SetDataDirectory(std::filesystem::path dir);

    // Where the game's content (scenes, templates...) lies. An empty path goes back to the
    // directory the build was made from.
    static std::filesystem::path contentDirectory();
    static void SetContentDirectory(std::filesystem::path dir);

    // 32 lowercase hex digits, made once per data directory and kept in its "device-id" file.
    static std::string deviceUniqueIdentifier();
    // Drops the cached identifiers so the next call reads the file again, as a new run would.
    static void ForgetDeviceIdentifier();

    static std::chrono::system_clock::time_point utcNow();
    // Whole milliseconds since 1970-01-01 UTC.
    static long long utcMillisecondsSinceEpoch();
};

}  // namespace qv
