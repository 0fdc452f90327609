#pragma once
// How a run of the game is set up, the same for both faces: the script, the seed, the frame
// time and the folders it reads and writes; the window's size for the desktop face.
#include <cstdint>
#include <filesystem>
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
    int windowWidth = 1280;              // desktop face only
    int windowHeight = 720;
};

}  // namespace qv
