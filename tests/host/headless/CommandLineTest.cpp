// The real binary's command line: options whose values are wrong, a script or data folder that
// cannot be used, and a data check with nothing to check all end with a clear message and a
// non-zero status before anything runs; standard error holds only the game's own lines.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qv::test {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(QUORVALE_TEST_DATA_DIR) / "content";

struct BinaryRun {
    int status = -1;
    std::string out, err;
};

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class CommandLine : public ::testing::Test {
protected:
    CommandLine() {
        fs::remove_all(work);
        fs::create_directories(work);
        std::ofstream(work / "quit.qvs") << "quit 256\nscene\nquit 3\n";
        std::ofstream(work / "a-file") << "not a folder\n";
        fs::create_directories(work / "empty");
    }
    ~CommandLine() override { fs::remove_all(work); }

    // `env` goes before the binary (as `env` takes it); the run is headless unless it asks.
    BinaryRun run(const std::string& args, const std::string& env = "") const {
        const std::string command = "cd '" + work.string() + "' && env " + env + " '" + QUORVALE_BINARY + "' " + args +
                                    " < /dev/null > out.txt 2> err.txt";
        BinaryRun r;
        const int raw = std::system(command.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadText(work / "out.txt");
        r.err = ReadText(work / "err.txt");
        return r;
    }

    const fs::path work = fs::temp_directory_path() / ("qv-command-line-" + std::to_string(getpid()));
    const std::string scene = "--content '" + kContent.string() + "' --scene ButtonScene --data-dir data";
};

TEST_F(CommandLine, RefusesWhatItCannotUseWithAClearMessage) {
    struct Case {
        std::string args;
        int status;
        std::string message;  // a part of standard error
    };
    const Case cases[] = {
        {"--headless --seed -1", 64, "--seed takes a whole number from 0 up, got '-1'"},
        {"--headless --seed 7x", 64, "--seed takes a whole number"},
        {"--headless --seed 99999999999999999999", 64, "--seed takes a whole number"},
        {"--headless --dt 0.5x", 64, "--dt takes a number of seconds, got '0.5x'"},
        {"--headless --dt ''", 64, "--dt takes a number of seconds"},
        {"--headless --dt nan", 64, "--dt must be in (0, 1] seconds"},
        {"--window 2400", 64, "--window takes WIDTHxHEIGHT, each from 1 to 16384, got '2400'"},
        {"--window 0x720", 64, "--window takes WIDTHxHEIGHT"},
        {"--window 1280x-720", 64, "--window takes WIDTHxHEIGHT"},
        {"--window 1280x720x3", 64, "--window takes WIDTHxHEIGHT"},
        {"--window 99999x720", 64, "--window takes WIDTHxHEIGHT"},
        {"--headless --script empty", 66, "cannot read script empty (it is a folder)"},
        {"--headless --script missing.qvs", 66, "cannot read script missing.qvs"},
        {"--headless --content '" + kContent.string() + "' --scene ButtonScene --data-dir a-file", 73,
         "cannot use the data folder a-file"},
        {"--headless --content '" + kContent.string() + "' --scene ButtonScene --data-dir a-file/saves", 73,
         "cannot use the data folder a-file/saves"},
        {"--check-data --content missing", 2, ""},
        {"--check-data --content empty", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const BinaryRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("ok"), std::string::npos) << r.out;
    }
    // The data check names the folder it could not check.
    EXPECT_NE(run("--check-data --content missing").out.find("no content folder at missing"), std::string::npos);
    EXPECT_NE(run("--check-data --content empty").out.find("content folder empty holds no scenes or templates"),
              std::string::npos);
}

TEST_F(CommandLine, AStatusOutsideTheExitRangeIsRefusedAndTheRunGoesOn) {
    const BinaryRun r = run("--headless --script quit.qvs " + scene);
    EXPECT_EQ(r.out, "error: bad status: 256 (0..255)\nok ButtonScene\nok\n");
    EXPECT_EQ(r.status, 3);
}

TEST_F(CommandLine, WithoutADisplayOrSoundOnlyTheGamesOwnLinesReachStandardError) {
    // No display, no Wayland runtime folder: the window face gives way to the headless one.
    const BinaryRun r = run("--script quit.qvs " + scene, "-u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err,
              "quorvale: cannot open a window (no display); starting the headless face.\n"
              "Type commands (frames 60, time, scene, quit); see README.md.\n"
              "key-value store data/prefs.db opened with 0 keys\n");
}

}  // namespace
}  // namespace qv::test
