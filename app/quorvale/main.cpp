// quorvale: the game. `--headless` runs it without a window, driven by console commands.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "core/GameClasses.h"
#include "host/Application.h"
#include "host/HeadlessFace.h"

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
        // The window comes with the desktop face; until then every run is headless.
        std::cerr << "quorvale: no desktop face in this build yet; starting the headless face.\n"
                     "Type commands (frames 60, time, scene, quit); see README.md.\n";
    }
    if (options.script.empty()) return qv::RunHeadless(options, std::cin, std::cout, qv::RegisterGameClasses);
    std::ifstream script(options.script);
    if (!script) {
        std::cerr << "quorvale: cannot read script " << options.script << '\n';
        return 66;
    }
    return qv::RunHeadless(options, script, std::cout, qv::RegisterGameClasses);
}
