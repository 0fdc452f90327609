// The real game binary in a window under Xvfb, on the UI demo. The console script asks where
// the UI lies, takes a screenshot, and then works the upgrade button with the mouse: SDL mouse
// events pushed into the window's queue, so they take the user's path (DesktopEvents, the UI's
// pointer handler). A press released off the button must not click it; a press and release on
// it must call its operation (hide the crate). Skipped (status 77) where xvfb-run is missing.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "DesktopRun.h"
#include "host/core/Application.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Value.h"
#include "host/ui/Text.h"
#include "host/ui/TextRasteriser.h"
#include "host/ui/UiSystem.h"

namespace qv::test {
namespace {

const Vec2 kScreen{1280, 720};
const Vec2 kUpgradeAim{1130, 80};  // where ui.qvs presses the upgrade button
const glm::vec3 kSky{0.42f, 0.66f, 0.86f};  // the camera's background: the scene has nothing else

bool Near(const Rgb& a, const Rgb& b, int tolerance = 2) { return glm::all(glm::lessThanEqual(glm::abs(a - b), Rgb(tolerance))); }

// An 8-bit colour as the renderer writes it: `top` blended with its alpha over `below`.
Rgb Over(glm::vec4 top, glm::vec3 below) {
    const glm::vec3 c = glm::vec3(top) * top.a + below * (1.0f - top.a);
    return Rgb(glm::round(c * 255.0f));
}

// The pixels of a rectangle (drawable pixels, bottom left) that `keep` picks.
template <typename Keep>
std::vector<glm::ivec2> PixelsIn(const RgbaImage& image, const UiRect& r, Keep keep) {
    std::vector<glm::ivec2> found;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
            if (keep(Pixel(image, x, y), x, y)) found.emplace_back(x, y);
    return found;
}

std::string RectAnswer(const UiRect& r) {
    const auto f = [](float v) { return FormatFloat(v, true); };
    return "ok (" + f(r.x) + ", " + f(r.y) + ", " + f(r.width) + ", " + f(r.height) + ")";
}

class DesktopUi : public ::testing::Test {
protected:
    static void SetUpTestSuite() { run = new GameRun(RunGame("UiDemo")); }
    static void TearDownTestSuite() { delete run; }

    // The scene as the game loaded it, for where its UI lies.
    DesktopUi() {
        Application::SetContentDirectory(kContent);
        engine.LoadFirstScene("UiDemo");
    }
    ~DesktopUi() override { Application::SetContentDirectory({}); }

    UiRect RectOf(const char* path) const {
        const GameObject* o = engine.FindByPath(path);
        if (!o) throw std::runtime_error(std::string("no ") + path);
        return UiSystem::current().ScreenRect(*o, kScreen).value();
    }
    static RgbaImage Shot(const char* name) { return ReadPng(kWork / name); }

    static inline GameRun* run = nullptr;
    LogCapture log;
    Engine engine;
};

TEST_F(DesktopUi, TheScriptRunsAndAnswersWhereTheUiLies) {
    EXPECT_EQ(run->status, 0) << run->errors;
    const std::vector<std::string> expected = {
        "ok UiDemo", "ok", RectAnswer(RectOf("Hud/Wood")), RectAnswer(RectOf("Hud/Wood/Label")),
        RectAnswer(RectOf("Hud/Upgrade")), RectAnswer(RectOf("Crate/Price")), "ok ui-first.png",
        "ok", "ok", "ok", "ok", "ok", "ok true", "ok", "ok", "ok", "ok false", "ok ui-clicked.png", "ok"};
    EXPECT_EQ(Lines(run->answers), expected) << run->errors;
    EXPECT_EQ(run->errors.find("no glyph"), std::string::npos) << run->errors;
}

// The font really has every character of the label: what is drawn are its glyphs, not boxes.
TEST_F(DesktopUi, TheUiFontProvidesTheLabelsGlyphs) {
    const std::string text = engine.FindByPath("Hud/Wood/Label")->GetComponent<Text>()->text;
    ASSERT_EQ(text, "木材：120");
    const FontFile file = FindUiFont();
    ASSERT_FALSE(file.path.empty()) << "fontconfig found no UI font";
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), 28, file.faceIndex);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    for (char32_t c : DecodeUtf8(text)) EXPECT_TRUE(TTF_GlyphIsProvided32(font, c)) << "U+" << std::hex << static_cast<unsigned>(c);
    TTF_CloseFont(font);
    TTF_Quit();
}

// Inside the label: white glyph pixels, starting at its left edge (MiddleLeft) and centred on its
// height; in the panel around it only the panel's colour; around the panel the camera's sky.
TEST_F(DesktopUi, TheChineseLabelIsDrawnInItsPanelOverTheScene) {
    const RgbaImage shot = Shot("ui-first.png");
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    const Rgb panel = Over({0.1f, 0.1f, 0.1f, 0.7f}, kSky);
    const UiRect wood = RectOf("Hud/Wood"), label = RectOf("Hud/Wood/Label");

    const std::vector<glm::ivec2> ink = PixelsIn(shot, label, [](Rgb c, int, int) { return glm::all(glm::greaterThan(c, Rgb(200))); });
    ASSERT_GT(ink.size(), 200u) << "hardly any text drawn in the label";
    glm::ivec2 low(10000), high(-1);
    for (glm::ivec2 p : ink) low = glm::min(low, p), high = glm::max(high, p);
    EXPECT_LE(low.x, label.x + 4) << "the text does not start at the label's left edge";
    EXPECT_GT(high.x - low.x, 120) << "six characters at 28 px span more than this";
    EXPECT_NEAR((low.y + high.y) / 2.0f, label.y + label.height / 2, 6.0f) << "the text is not centred on the label's height";
    EXPECT_GT(PixelsIn(shot, label, [&](Rgb c, int, int) { return Near(c, panel); }).size(), label.width * label.height / 2)
        << "the panel does not show behind the text";

    const auto inLabel = [&](int x, int y) { return label.Contains(Vec2(x + 0.5f, y + 0.5f)); };
    EXPECT_TRUE(PixelsIn(shot, wood, [&](Rgb c, int x, int y) { return !inLabel(x, y) && !Near(c, panel); }).empty())
        << "the panel's margin is not plain panel colour";
    const UiRect around{wood.x - 6, wood.y - 6, wood.width + 12, wood.height + 12};
    EXPECT_TRUE(PixelsIn(shot, around, [&](Rgb c, int x, int y) {
                    return !wood.Contains(Vec2(x + 0.5f, y + 0.5f)) && !Near(c, Over({kSky, 1.0f}, kSky));
                }).empty())
        << "the scene around the panel is not the sky";
}

TEST_F(DesktopUi, TheScriptAimsAtTheUpgradeButtonsCentre) {
    const UiRect button = RectOf("Hud/Upgrade");
    EXPECT_EQ(Vec2(button.x + button.width / 2, button.y + button.height / 2), kUpgradeAim);
}

// The click hid the crate, and with it the world-space price label over it.
TEST_F(DesktopUi, TheClickedButtonsOperationShowsInTheNextFrame) {
    const UiRect price = RectOf("Crate/Price");
    const auto notSky = [](Rgb c, int, int) { return !Near(c, Over({kSky, 1.0f}, kSky)); };
    EXPECT_GT(PixelsIn(Shot("ui-first.png"), price, notSky).size(), price.width * price.height / 2);
    EXPECT_TRUE(PixelsIn(Shot("ui-clicked.png"), price, notSky).empty());
}

}  // namespace
}  // namespace qv::test

int main(int argc, char** argv) { return qv::test::DesktopTestMain(argc, argv, "the desktop UI test"); }
