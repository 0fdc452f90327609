#include <gtest/gtest.h>

#include "host/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the log through captures; echoing every line would bury gtest's output.
    qv::Log::SetEcho(false);
    return RUN_ALL_TESTS();
}
