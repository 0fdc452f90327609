// quorvale: the game. It opens a window (the desktop face); `--headless` runs it without one,
// driven by console commands, as it also does when no window can be had.
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "core/GameClasses.h"
#include "core/StartScene.h"
#include "host/core/Application.h"
#include "host/desktop/DesktopFace.h"
#include "host/desktop/DesktopWindow.h"
#include "host/headless/HeadlessFace.h"
#include "host/platform/Platform.h"

namespace {

constexpr const char* kUsage =
    "usage: quorvale [--headless] [--script FILE] [--seed N] [--dt SECONDS] [--data-dir DIR]\n"
    "                [--content DIR] [--scene NAME] [--window WIDTHxHEIGHT] [--check-data] [--version] [--help]\n";

// The process ends here with status 64, so code after a failed check never runs. ParseWindowSize
// counts on that: it slices the text without a fallback for a missing x.
[[noreturn]] void Usage(const std::string& problem) {
    std::cerr << "quorvale: " << problem << '\n' << kUsage;
    std::exit(64);
}

// Moves the caller's index onto the value, so main's loop steps past it: for "--seed 5" i goes
// from 1 to 2, and the loop goes on at 3. The value is taken whatever it looks like, so "--script
// --headless" names a file called "--headless".
std::string Next(int& i, int argc, char** argv) {
    if (i + 1 >= argc) Usage(std::string(argv[i]) + " needs a value");
    return argv[++i];
}

// The whole text must be the number: "0.5x" or "-1" is refused, not read in part.
template <class Number>
Number ParseWhole(const std::string& option, const std::string& text, const char* what) {
    Number n{};
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Both results are needed: for "0.5x" the number is read without an error but ptr stops at the
    // x, while an overflowing number sets ec even though all its digits were consumed.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        Usage(option + " takes " + what + ", got '" + text + "'");
    return n;
}

// "2400x1080": the window's size in screen units, each side a whole number from 1 to 16384.
void ParseWindowSize(const std::string& text, qv::RunOptions& options) {
    const std::string problem = "--window takes WIDTHxHEIGHT, each from 1 to 16384, got '" + text + "'";
    const auto side = [&](const std::string& part) {
        int n = 0;
        const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
        if (part.empty() || ec != std::errc() || ptr != part.data() + part.size() || n < 1 || n > 16384) Usage(problem);
        return n;
    };
    // Splits at the first x: "2400x1080" gives 2400 and 1080. "1x2x3" leaves "2x3" for the height,
    // which is refused because reading stops at the second x; "x1080" fails on its empty width.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) Usage(problem);
    options.windowWidth = side(text.substr(0, x));
    options.windowHeight = side(text.substr(x + 1));
}

// A folder opens as a stream on some systems and then reads as nothing: refused too.
bool CanReadScript(const std::string& file) {
    // With an error code is_directory does not throw; a missing path simply counts as no folder,
    // and opening the stream then decides.
    std::error_code ec;
    return !std::filesystem::is_directory(file, ec) && std::ifstream(file).good();
}

int CannotReadScript(const std::string& file) {
    std::error_code ec;
    std::cerr << "quorvale: cannot read script " << file
              << (std::filesystem::is_directory(file, ec) ? " (it is a folder)" : "") << '\n';
    return 66;
}

// The data folder asked for cannot be used: nothing runs.
int CannotUseDataFolder(const qv::DataFolderError& e) {
    std::cerr << "quorvale: " << e.what() << '\n';
    return 73;
}

}  // namespace

int main(int argc, char** argv) {
    qv::RunOptions options;
    bool sceneChosen = false;
    bool headless = false;
    bool checkData = false;
    // Options take effect from left to right, so a repeated one overrides the earlier value.
    // --version and --help return at once, leaving anything after them unread.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") headless = true;
        else if (arg == "--script") options.script = Next(i, argc, argv);
        else if (arg == "--seed") options.seed = ParseWhole<std::uint64_t>(arg, Next(i, argc, argv), "a whole number from 0 up");
        else if (arg == "--dt") options.frameTime = ParseWhole<double>(arg, Next(i, argc, argv), "a number of seconds");
        else if (arg == "--data-dir") options.dataDir = Next(i, argc, argv);
        else if (arg == "--content") options.contentDir = Next(i, argc, argv);
        else if (arg == "--scene") {
            options.firstScene = Next(i, argc, argv);
            sceneChosen = true;
        }
        else if (arg == "--window") ParseWindowSize(Next(i, argc, argv), options);
        else if (arg == "--check-data") checkData = true;
        else if (arg == "--version") {
            std::cout << qv::Application::productName() << ' ' << qv::Application::version() << '\n';
            return 0;
        } else if (arg == "--help" || arg == "-h") {
            // Help that was asked for goes to standard output with status 0; Usage sends the same
            // text to the error stream.
            std::cout << kUsage;
            return 0;
        } else Usage("unknown option " + arg);
    }
    // Written as a negated range so that "nan", which from_chars accepts for a double, is refused
    // as well. Negative values also get through ParseWhole for a double and stop here.
    if (!(options.frameTime > 0.0 && options.frameTime <= 1.0)) Usage("--dt must be in (0, 1] seconds");

    // Play starts at the title menu; a scene named on the command line starts there instead.
    qv::StartScene::isRedirectToMenu = !sceneChosen;
    qv::StartScene::isReadingSave = true;
    if (checkData) return qv::CheckData(options, std::cout, qv::RegisterGameClasses);

    // Checked ahead of both faces, so a bad script ends the run before a window is tried.
    if (!options.script.empty() && !CanReadScript(options.script)) return CannotReadScript(options.script);
    if (!headless) {
        try {
            return qv::RunDesktop(options, qv::RegisterGameClasses);
        } catch (const qv::DataFolderError& e) {
            return CannotUseDataFolder(e);
        } catch (const qv::DesktopUnavailable& e) {
            // The one handler that does not return: control falls through to the headless run
            // below, with the same options.
            std::cerr << "quorvale: cannot open a window (" << e.what() << "); starting the headless face.\n"
                         "Type commands (frames 60, time, scene, quit); see README.md.\n";
        } catch (const std::exception& e) {
            std::cerr << "quorvale: " << e.what() << '\n';
            return 1;
        }
    }
    try {
        if (options.script.empty()) return qv::RunHeadless(options, std::cin, std::cout, qv::RegisterGameClasses);
        std::ifstream script(options.script);
        // The file may have changed since the first check, particularly after a failed window
        // attempt, so the stream is tested again before use.
        if (!script) return CannotReadScript(options.script);
        return qv::RunHeadless(options, script, std::cout, qv::RegisterGameClasses);
    } catch (const qv::DataFolderError& e) {
        return CannotUseDataFolder(e);
    }
}
