#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "host/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the log through captures; echoing every line would bury gtest's output.
    qv::Log::SetEcho(false);
    // The game saves as it runs (autosaves, waves, purchases): a test that names no save folder of
    // its own must never write the player's real save, nor share one with the test processes
    // running beside it. Its default data folder is one of this process's own.
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("qv-tests-data-" + std::to_string(getpid()));
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return result;
}
