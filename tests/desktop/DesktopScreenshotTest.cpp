// The real game binary in a window under Xvfb, on a small lit scene: the console script takes a
// screenshot, moves an object, and takes another. The pictures must show the scene: the sky
// where nothing is, and the red marker box where the camera projects it, before and after it
// moved. Skipped (status 77) where xvfb-run is missing.
#include <gtest/gtest.h>

#include <set>

#include "DesktopRun.h"
#include "host/core/Application.h"
#include "host/core/Engine.h"
#include "host/render/Camera.h"

namespace qv::test {
namespace {

bool Reddish(const Rgb& c) { return c.r > 120 && c.r > 2 * c.g && c.r > 2 * c.b; }

// Of the pixels in a small square around where `world` projects, how many are the marker's red.
int RedAround(const RgbaImage& image, const Vec3& world) {
    const Vec3 p = Camera::main()->WorldToScreenPoint(world, Vec2(image.width, image.height));
    int red = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) red += Reddish(Pixel(image, static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy));
    return red;
}

class DesktopScreenshots : public ::testing::Test {
protected:
    static void SetUpTestSuite() { run = new GameRun(RunGame("DesktopScene")); }
    static void TearDownTestSuite() { delete run; }

    // The scene as the game loaded it, for the camera's projection.
    DesktopScreenshots() {
        Application::SetContentDirectory(kContent);
        engine.LoadFirstScene("DesktopScene");
    }
    ~DesktopScreenshots() override { Application::SetContentDirectory({}); }

    static RgbaImage Shot(const char* name) { return ReadPng(kWork / name); }

    static inline GameRun* run = nullptr;
    LogCapture log;
    Engine engine;
};

TEST_F(DesktopScreenshots, TheScriptRunsInTheWindowAndTheGameQuitsCleanly) {
    EXPECT_EQ(run->status, 0) << run->errors;
    EXPECT_EQ(run->answers,
              "ok DesktopScene\nok\nok\nok desktop-first.png\nok\nok\nok desktop-moved.png\nok 0.19999999999999998 12\nok\n")
        << run->errors;
    // With no sound device the game says so once; the sound libraries' own lines stay away.
    EXPECT_NE(run->errors.find("warning: audio: no sound device"), std::string::npos) << run->errors;
    EXPECT_EQ(run->errors.find("ALSA lib"), std::string::npos) << run->errors;
    EXPECT_EQ(run->errors.find("AL lib"), std::string::npos) << run->errors;
}

TEST_F(DesktopScreenshots, TheSceneIsDrawnWithTheMarkerWhereTheCameraPutsIt) {
    const RgbaImage shot = Shot("desktop-first.png");
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    std::set<int> colours;
    for (std::size_t i = 0; i < shot.rgba.size(); i += 4 * 97)
        colours.insert((shot.rgba[i] / 8) << 10 | (shot.rgba[i + 1] / 8) << 5 | shot.rgba[i + 2] / 8);
    EXPECT_GT(colours.size(), 40u) << "hardly more than one flat colour";
    // The sky: the camera's background colour (0.55, 0.75, 0.92).
    const Rgb sky = Pixel(shot, 640, 715);
    EXPECT_NEAR(sky.r, 140, 1);
    EXPECT_NEAR(sky.g, 191, 1);
    EXPECT_NEAR(sky.b, 235, 1);
    EXPECT_GE(RedAround(shot, {0, 0.75f, 0}), 81 * 9 / 10);
    // Ground in the foreground: green.
    const Vec3 g = Camera::main()->WorldToScreenPoint({0, 0, -4}, Vec2(1280, 720));
    const Rgb ground = Pixel(shot, static_cast<int>(g.x), static_cast<int>(g.y));
    EXPECT_GT(ground.g, ground.r + 30);
    EXPECT_GT(ground.g, ground.b + 30);
}

TEST_F(DesktopScreenshots, AMovedObjectShowsWhereItWasMovedTo) {
    const RgbaImage shot = Shot("desktop-moved.png");
    EXPECT_GE(RedAround(shot, {-3.5f, 0.75f, -3}), 81 * 9 / 10);
    EXPECT_EQ(RedAround(shot, {0, 0.75f, 0}), 0);
}

}  // namespace
}  // namespace qv::test

int main(int argc, char** argv) { return qv::test::DesktopTestMain(argc, argv, "the desktop screenshots"); }
