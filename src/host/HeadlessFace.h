#pragma once
// The headless face: the same game with no window and no audio device, a fixed frame time and a
// seeded random engine, driven by console commands from a script or standard input.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace qv {

struct RunOptions {
    std::string script;                  // empty: standard input
    std::optional<std::uint64_t> seed;   // headless default 0
    double frameTime = 1.0 / 60.0;
    std::filesystem::path dataDir;       // saves, log, device id; empty: the XDG rule
    std::filesystem::path contentDir;    // scenes and templates; empty: the built-in data folder
    std::string firstScene = "MenuScene";
};

// Runs until the input ends or `quit`; returns the exit status. Bad game data is reported on
// stderr and in the log, and gives status 2.
int RunHeadless(const RunOptions& options, std::istream& commands, std::ostream& answers,
                const std::function<void()>& registerClasses);

// Reads and checks every scene and template; prints the problems; 0 when there are none.
int CheckData(const RunOptions& options, std::ostream& report, const std::function<void()>& registerClasses);

}  // namespace qv
