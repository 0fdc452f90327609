#pragma once
// Runs the real game binary in a window under Xvfb with a console script, for the desktop
// tests, and reads back what it answered and the screenshots it took.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/core/Log.h"
#include "host/core/Math.h"
#include "host/desktop/Png.h"

namespace qv::test {

namespace fs = std::filesystem;

inline const fs::path kWork = QUORVALE_DESKTOP_WORK_DIR;
inline const fs::path kContent = fs::path(QUORVALE_TEST_DATA_DIR) / "content";

struct GameRun {
    int status = -1;
    std::string answers, errors;
};

inline std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The binary on `scene` with the test's script, in a fresh work folder holding its answers,
// its errors and its screenshots. Sound goes to a card that is not there, as on a test machine.
inline GameRun RunGame(const std::string& scene, const fs::path& content = kContent) {
    fs::remove_all(kWork);
    fs::create_directories(kWork);
    const std::string command = "cd '" + kWork.string() + "' && ALSOFT_DRIVERS=alsa ALSA_CARD=qv-no-such-card " +
                                "xvfb-run -a -s '-screen 0 1280x720x24' '" +
                                QUORVALE_BINARY + "' --content '" + content.string() + "' --scene " + scene +
                                " --seed 1 --script '" + QUORVALE_DESKTOP_SCRIPT +
                                "' --data-dir data > answers.txt 2> errors.txt";
    GameRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.answers = ReadText(kWork / "answers.txt");
    run.errors = ReadText(kWork / "errors.txt");
    return run;
}

using Rgb = glm::ivec3;

inline Rgb Pixel(const RgbaImage& image, int x, int yFromBottom) {
    const std::size_t i = (static_cast<std::size_t>(image.height - 1 - yFromBottom) * static_cast<std::size_t>(image.width) +
                           static_cast<std::size_t>(x)) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

// Skipped (status 77) where xvfb-run is missing.
inline int DesktopTestMain(int argc, char** argv, const char* what) {
    ::testing::InitGoogleTest(&argc, argv);
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) {
        std::cout << "xvfb-run is not installed: skipping " << what << "\n";
        return 77;
    }
    Log::SetEcho(false);
    return RUN_ALL_TESTS();
}

}  // namespace qv::test
