// quorvale: the game. It opens a window (the desktop face); `--headless` runs it without one,
// driven by console commands, as it also does when no window can be had.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "core/GameClasses.h"
#include "host/core/Application.h"
#include "host/desktop/DesktopFace.h"
#include "host/desktop/DesktopWindow.h"
#include "host/headless/HeadlessFace.h"

namespace {

constexpr const char* kUsage =
    "usage: quorvale [--headless] [--script FILE] [--seed N] [--dt SECONDS] [--data-dir DIR]\n"
    "                [--content DIR] [--scene NAME] [--check-data] [--version]\n";

[[noreturn]] void Usage(const std::string& problem) {
    std::cerr << "quorvale: " << problem << '\n' << kUsage;
    std::exit(64);
}

std::string Next(int& i, int argc, char** argv) {
    if (i + 1 >= argc) Usage(std::string(argv[i]) + " needs a value");
    return argv[++i];
}

}  // namespace

int main(int argc, char** argv) {
    qv::RunOptions options;
    // The island is where play starts until the title menu leads there.
    options.firstScene = "MainScene";
    bool headless = false;
    bool checkData = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        try {
            if (arg == "--headless") headless = true;
            else if (arg == "--script") options.script = Next(i, argc, argv);
            else if (arg == "--seed") options.seed = std::stoull(Next(i, argc, argv));
            else if (arg == "--dt") options.frameTime = std::stod(Next(i, argc, argv));
            else if (arg == "--data-dir") options.dataDir = Next(i, argc, argv);
            else if (arg == "--content") options.contentDir = Next(i, argc, argv);
            else if (arg == "--scene") options.firstScene = Next(i, argc, argv);
            else if (arg == "--check-data") checkData = true;
            else if (arg == "--version") {
                std::cout << qv::Application::productName() << ' ' << qv::Application::version() << '\n';
                return 0;
            } else if (arg == "--help" || arg == "-h") {
                std::cout << kUsage;
                return 0;
            } else Usage("unknown option " + arg);
        } catch (const std::logic_error&) {
            Usage("bad value for " + arg);
        }
    }
    if (!(options.frameTime > 0.0 && options.frameTime <= 1.0)) Usage("--dt must be in (0, 1] seconds");

    if (checkData) return qv::CheckData(options, std::cout, qv::RegisterGameClasses);

    if (!headless) {
        if (!options.script.empty() && !std::ifstream(options.script)) {
            std::cerr << "quorvale: cannot read script " << options.script << '\n';
            return 66;
        }
        try {
            return qv::RunDesktop(options, qv::RegisterGameClasses);
        } catch (const qv::DesktopUnavailable& e) {
            std::cerr << "quorvale: cannot open a window (" << e.what() << "); starting the headless face.\n"
                         "Type commands (frames 60, time, scene, quit); see README.md.\n";
        } catch (const std::exception& e) {
            std::cerr << "quorvale: " << e.what() << '\n';
            return 1;
        }
    }
    if (options.script.empty()) return qv::RunHeadless(options, std::cin, std::cout, qv::RegisterGameClasses);
    std::ifstream script(options.script);
    if (!script) {
        std::cerr << "quorvale: cannot read script " << options.script << '\n';
        return 66;
    }
    return qv::RunHeadless(options, script, std::cout, qv::RegisterGameClasses);
}
