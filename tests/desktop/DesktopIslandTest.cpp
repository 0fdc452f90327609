// The real game binary in a window under Xvfb, on the game's own island. The script drags the
// on-screen joystick with the mouse (SDL events, the user's path) to walk the hero to a tree; the
// hero must start cutting and the pocket display must open over its head, showing the pieces.
// Skipped (status 77) where xvfb-run is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DesktopRun.h"
#include "host/core/BuildInfo.h"

namespace qv::test {
namespace {

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};

ScreenRect ParseRect(const std::string& answer) {
    ScreenRect r;
    std::sscanf(answer.c_str(), "ok (%f, %f, %f, %f)", &r.x, &r.y, &r.width, &r.height);
    return r;
}

// Pixels in the rectangle bright enough to be the white text of a label.
int InkIn(const RgbaImage& image, const ScreenRect& r) {
    int ink = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
            if (glm::all(glm::greaterThan(Pixel(image, x, y), Rgb(220)))) ++ink;
    return ink;
}

class DesktopIsland : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        run = new GameRun(RunGame("MainScene", fs::path(QUORVALE_SOURCE_DATA_DIR)));
        answers = Lines(run->answers);
    }
    static void TearDownTestSuite() { delete run; }

    static inline GameRun* run = nullptr;
    static inline std::vector<std::string> answers;
};

TEST_F(DesktopIsland, TheJoystickDragWalksTheHeroToATreeAndTheCuttingFillsThePocket) {
    ASSERT_EQ(run->status, 0) << run->errors;
    ASSERT_EQ(answers.size(), 13u) << run->answers << run->errors;
    EXPECT_EQ(answers[7], "ok Cutting") << "the drag did not bring the hero to the tree";
    EXPECT_EQ(answers[9], "ok Wood");

    const RgbaImage shot = ReadPng(kWork / "island-cutting.png");
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    const ScreenRect money = ParseRect(answers[1]);
    const ScreenRect pocket = ParseRect(answers[10]);
    EXPECT_GT(InkIn(shot, money), 30) << "the money counter's 5 is not drawn";
    ASSERT_GT(pocket.width, 40.0f) << "the pocket display is not open: " << answers[10];
    EXPECT_GT(InkIn(shot, pocket), 60) << "the pocket's count is not drawn over the hero";
}

}  // namespace
}  // namespace qv::test

int main(int argc, char** argv) { return qv::test::DesktopTestMain(argc, argv, "the desktop island test"); }
