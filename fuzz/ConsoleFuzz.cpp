// Console lines against a small engine: the probe scene of the tests (a component with a field
// of every kind, templates, references) next to the button scene (built-in classes, buttons
// calling operations). Each input is up to 32 lines, run on a fresh engine; every line must
// answer exactly one line (log lines before it) and never throw. Lines that ask for much game time
// (many frames or seconds) are passed over: long, not wrong.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "ScratchDir.h"
#include "host/TestProbe.h"
#include "host/console/Console.h"
#include "host/core/Application.h"
#include "host/core/Engine.h"
#include "host/core/Errors.h"
#include "host/core/Log.h"
#include "host/core/Value.h"
#include "host/input/Input.h"

namespace {

constexpr std::size_t kMaxLines = 32;
constexpr long kMaxFrames = 3;
constexpr double kMaxSeconds = 0.05;

void SetUpOnce() {
    static qv::fuzz::ScratchDir dataDir("console");
    qv::Log::SetEcho(false);
    qv::Application::SetDataDirectory(dataDir.path());
    qv::Application::SetContentDirectory(QUORVALE_TEST_CONTENT_DIR);
}

bool AsksForMuchTime(std::string_view line) {
    std::vector<std::string> args;
    try {
        args = qv::SplitValues(line);
    } catch (const qv::ValueError&) {
        return false;
    }
    if (args.size() != 2 || (args[0] != "frames" && args[0] != "seconds")) return false;
    double amount = 0;
    const auto [end, ec] = std::from_chars(args[1].data(), args[1].data() + args[1].size(), amount);
    if (ec != std::errc()) return ec == std::errc::result_out_of_range;
    return args[0] == "frames" ? amount > kMaxFrames : amount > kMaxSeconds;
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty() && lines.size() < kMaxLines) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return lines;
}

bool IsAnswer(const std::string& s) { return s == "ok" || s.starts_with("ok ") || s.starts_with("error: "); }

bool AllOneLine(const std::vector<std::string>& out) {
    for (const std::string& s : out)
        if (s.find('\n') != std::string::npos) return false;
    return true;
}

void CheckAnswer(std::string_view line, const std::vector<std::string>& out) {
    const bool blank = line.find_first_not_of(" \t\r") == std::string_view::npos;
    const bool comment = !blank && line[line.find_first_not_of(" \t")] == '#';
    if (blank || comment) {
        if (out.empty()) return;
    } else if (!out.empty() && IsAnswer(out.back()) && AllOneLine(out)) {
        return;
    }
    std::cerr << "console line answered wrongly: " << line << '\n';
    for (const std::string& s : out) std::cerr << "  " << s << '\n';
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (SetUpOnce(), true);
    (void)ready;
    qv::Engine engine;
    qv::Input input;
    qv::test::RegisterTestProbe();
    engine.LoadFirstScene("ProbeScene");
    engine.loader().LoadScene("ButtonScene");
    qv::Console console(engine, input, 1.0 / 60.0);
    for (std::string_view line : Lines(std::string_view(reinterpret_cast<const char*>(data), size))) {
        if (AsksForMuchTime(line)) continue;
        CheckAnswer(line, console.Run(line));
    }
    engine.Shutdown();
    qv::test::TestProbe::events.clear();  // the probe's record of hooks grows with every run
    return 0;
}
