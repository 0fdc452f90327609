// A log capture that nobody takes from (a desktop run's console, a long script) stays bounded and
// says what it dropped.
#include <gtest/gtest.h>

#include <string>

#include "host/core/Log.h"

namespace qv::test {
namespace {

TEST(LogCaptureTest, AnUntakenCaptureKeepsTheLatestLinesAfterAWarningOfTheDropped) {
    Log::SetEcho(false);
    LogCapture capture;
    const std::size_t written = 2 * LogCapture::kLinesKept + 1;
    for (std::size_t i = 0; i < written; ++i) Log::Info("line " + std::to_string(i));
    Log::SetEcho(true);
    const auto& lines = capture.lines();
    ASSERT_EQ(lines.size(), LogCapture::kLinesKept + 1);
    EXPECT_EQ(lines.front().level, LogLevel::Warning);
    EXPECT_EQ(lines.front().text, std::to_string(LogCapture::kLinesKept + 1) + " older log lines dropped");
    EXPECT_EQ(lines[1].text, "line " + std::to_string(LogCapture::kLinesKept + 1));
    EXPECT_EQ(lines.back().text, "line " + std::to_string(written - 1));
    capture.take();
    Log::Info("after");
    ASSERT_EQ(capture.lines().size(), 1u);  // a take starts afresh
}

}  // namespace
}  // namespace qv::test
