// The renderer drawing into a real (offscreen) OpenGL context: parts in their colours where the
// camera puts them, shadows away from the sun, see-through and mirrored parts, the UI's quads
// and textures on top, and screenshots. Pixels are read back from the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "host/desktop/DesktopWindow.h"
#include "host/desktop/Png.h"
#include "host/desktop/Renderer.h"
#include "host/desktop/Screen.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/MeshRenderer.h"
#include "host/ui/Image.h"

namespace qv::test {
namespace {

using Rgb = glm::ivec3;

class RendererGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions options;
        options.width = 320;
        options.height = 180;
        options.hidden = true;
        options.multisample = false;  // exact pixels
        try {
            window = new DesktopWindow(options);
        } catch (const DesktopUnavailable& e) {
            unavailable = e.what();
        }
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }

    void SetUp() override {
        if (!window) GTEST_SKIP() << "no OpenGL 3.3 here: " << unavailable;
        renderer = std::make_unique<Renderer>();
        renderer->SetDrawableSize(window->drawableSize());
    }
    ~RendererGlTest() override { Screen::SetUiProvider({}); }

    GameObject* CameraLookingAt(const Vec3& from, const Vec3& at) {
        GameObject* o = engine.CreateObject("Main Camera");
        o->tag = "MainCamera";
        camera = o->AddComponent<Camera>();
        camera->backgroundColor = {0.5f, 0.7f, 0.9f, 1.0f};
        o->transform().SetPosition(from);
        o->transform().LookAt(at);
        return o;
    }
    Light* Sun(const Vec3& direction) {
        GameObject* o = engine.CreateObject("Sun");
        o->transform().SetRotation(LookRotation(direction));
        return o->AddComponent<Light>();
    }
    MeshRenderer* Part(const char* name, PrimitiveShape shape, const Vec3& position, const Vec3& scale, glm::vec4 color) {
        GameObject* o = engine.CreateObject(name);
        auto* r = o->AddComponent<MeshRenderer>();
        MeshPart p;
        p.shape = shape;
        p.position = position;
        p.scale = scale;
        p.color = color;
        r->parts.push_back(p);
        return r;
    }

    // The pixel at x, y from the bottom left of the last frame.
    Rgb At(int x, int y) {
        if (pixels.empty()) pixels = renderer->ReadPixels();
        const glm::ivec2 size = renderer->drawableSize();
        const std::size_t i = (static_cast<std::size_t>(size.y - 1 - y) * static_cast<std::size_t>(size.x) + static_cast<std::size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    Rgb AtWorld(const Vec3& p) {
        const Vec3 s = camera->WorldToScreenPoint(p, Vec2(renderer->drawableSize()));
        return At(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    void Draw() {
        pixels.clear();
        renderer->Draw();
    }

    static inline DesktopWindow* window = nullptr;
    static inline std::string unavailable;
    LogCapture log;
    Engine engine;
    std::unique_ptr<Renderer> renderer;
    Camera* camera = nullptr;
    std::vector<std::uint8_t> pixels;
};

int Brightness(const Rgb& c) { return c.r + c.g + c.b; }

void ExpectColor(const Rgb& got, const Rgb& want, int tolerance = 1) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "channel " << i << " of " << got.r << "," << got.g << "," << got.b;
}

TEST_F(RendererGlTest, DrawsEachPartInItsColourWhereTheCameraSeesIt) {
    CameraLookingAt({0, 5, -8}, {0, 0, 0});
    Sun({0.3f, -1.0f, 0.6f});
    Part("Red", PrimitiveShape::Box, {-1.5f, 0.5f, 0}, Vec3(1), {0.9f, 0.1f, 0.1f, 1});
    Part("Blue", PrimitiveShape::Sphere, {1.5f, 0.5f, 0}, Vec3(1), {0.1f, 0.2f, 0.9f, 1});
    Draw();
    const Rgb red = AtWorld({-1.5f, 0.5f, 0}), blue = AtWorld({1.5f, 0.5f, 0});
    EXPECT_GT(red.r, 2 * red.g);
    EXPECT_GT(red.r, 2 * red.b);
    EXPECT_GT(blue.b, 2 * blue.r);
    ExpectColor(At(2, 177), {128, 179, 230});  // the camera's background where nothing is
    EXPECT_EQ(renderer->stats().parts, 2u);
}

// Culling the wrong faces would show a solid's inside: its far faces, turned from the light.
TEST_F(RendererGlTest, SolidsShowTheirOutsideFaces) {
    CameraLookingAt({0, 6, -3}, {0, 0, 0});
    Sun({0, -1, 0.05f});
    Part("White", PrimitiveShape::Box, {0, 0.5f, 0}, Vec3(1.5f), {1, 1, 1, 1});
    Part("Ball", PrimitiveShape::Sphere, {2.5f, 0.5f, 0}, Vec3(1.5f), {1, 1, 1, 1});
    Draw();
    for (const Vec3& top : {Vec3(0, 1.25f, 0), Vec3(2.5f, 1.25f, 0)}) {
        const Rgb c = AtWorld(top);
        EXPECT_GT(c.r, 200);
        EXPECT_GT(c.b, 200);
    }
}

TEST_F(RendererGlTest, ShadowsFallOnTheGroundAwayFromTheSun) {
    CameraLookingAt({0, 6, -6}, {0, 0, 0});
    Sun({1, -1, 0});
    Part("Ground", PrimitiveShape::Plane, {0, 0, 0}, {20, 1, 20}, {0.6f, 0.6f, 0.6f, 1});
    Part("Block", PrimitiveShape::Box, {0, 0.5f, 0}, Vec3(1), {0.8f, 0.5f, 0.2f, 1});
    Draw();
    EXPECT_TRUE(renderer->stats().shadows);
    const int shaded = Brightness(AtWorld({1.0f, 0, 0})), sunny = Brightness(AtWorld({-1.0f, 0, 0}));
    EXPECT_LT(shaded, sunny * 3 / 4) << shaded << " vs " << sunny;
    // No shadow from a part that does not cast one.
    engine.FindByPath("Block")->GetComponent<MeshRenderer>()->castShadows = false;
    Draw();
    EXPECT_NEAR(Brightness(AtWorld({1.0f, 0, 0})), Brightness(AtWorld({-1.0f, 0, 0})), 6);
}

TEST_F(RendererGlTest, SeeThroughPartsBlendWithWhatIsBehindThem) {
    CameraLookingAt({0, 0, -5}, {0, 0, 0});
    Sun({0, 0, 1});
    MeshRenderer* wall = Part("Wall", PrimitiveShape::Box, {0, 0, 1}, {4, 4, 0.2f}, {0.2f, 0.2f, 0.9f, 1});
    wall->castShadows = false;
    Draw();
    const Rgb behind = AtWorld({0, 0, 0.9f});
    MeshRenderer* glass = Part("Glass", PrimitiveShape::Box, {0, 0, -1}, {1, 1, 0.1f}, {1, 1, 1, 0.5f});
    glass->castShadows = false;
    Draw();
    const Rgb through = AtWorld({0, 0, -1.1f});
    EXPECT_GT(through.r, behind.r + 40);  // lighter...
    EXPECT_GT(through.b, through.r);      // ...and still blue from the wall
}

TEST_F(RendererGlTest, MirroredPartsLookLikeTheirUnmirroredSelves) {
    CameraLookingAt({2, 4, -5}, {0, 0, 0});
    Sun({0.4f, -1, 0.7f});
    MeshRenderer* box = Part("Box", PrimitiveShape::Box, {0, 0.5f, 0}, Vec3(1.5f), {0.3f, 0.8f, 0.3f, 1});
    Draw();
    const Rgb top = AtWorld({0, 1.25f, 0}), side = AtWorld({0.2f, 0.5f, -0.75f});
    box->parts[0].scale.x = -1.5f;
    Draw();
    ExpectColor(AtWorld({0, 1.25f, 0}), top, 2);
    ExpectColor(AtWorld({0.2f, 0.5f, -0.75f}), side, 2);
}

TEST_F(RendererGlTest, UiQuadsGoOnTopBlendedAndTexturedTheRightWayUp) {
    UiDrawList list;
    auto image = std::make_shared<UiImage>();
    image->width = 2;
    image->height = 2;
    // Rows from the top: red, green / blue, white.
    image->rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    image->version = 1;
    list.quads.push_back({{10, 10, 50, 40}, {1, 0, 0, 1}, nullptr, {0, 0, 1, 1}});
    list.quads.push_back({{20, 20, 10, 10}, {1, 1, 1, 0.5f}, nullptr, {0, 0, 1, 1}});
    list.quads.push_back({{100, 100, 40, 40}, {1, 1, 1, 1}, image, {0, 0, 1, 1}});
    Vec2 asked(0.0f);
    Screen::SetUiProvider([&](Vec2 size) -> const UiDrawList& {
        asked = size;
        return list;
    });
    Draw();  // no camera: a plain background under the UI
    EXPECT_EQ(asked, Vec2(320, 180));
    ExpectColor(At(40, 40), {255, 0, 0});
    ExpectColor(At(25, 25), {255, 128, 128}, 2);  // half white over red
    ExpectColor(At(101, 138), {255, 0, 0}, 2);     // top left of the image
    ExpectColor(At(138, 138), {0, 255, 0}, 2);
    ExpectColor(At(101, 101), {0, 0, 255}, 2);
    ExpectColor(At(138, 101), {255, 255, 255}, 2);
    EXPECT_EQ(renderer->ui().uploads(), 1u);

    Draw();  // the same image: no new upload
    EXPECT_EQ(renderer->ui().uploads(), 1u);
    image->rgba[0] = 0;  // top left turns black
    image->version = 2;
    Draw();
    EXPECT_EQ(renderer->ui().uploads(), 2u);
    ExpectColor(At(101, 138), {0, 0, 0}, 2);

    list.quads.pop_back();
    image.reset();  // nobody holds the image any more: its texture goes
    Draw();
    EXPECT_EQ(renderer->ui().imageCount(), 0u);
}

// An image with the "circle" sprite draws a disc: its colour in the middle and near the rim, the
// background in the corners of its rectangle.
TEST_F(RendererGlTest, ACircleSpriteDrawsARoundDisc) {
    Image disc;
    disc.sprite = "circle";
    disc.color = {1, 0, 0, 1};
    UiDrawList list;
    list.quads.push_back(*disc.QuadFor({100, 40, 100, 100}));
    Screen::SetUiProvider([&](Vec2) -> const UiDrawList& { return list; });
    Draw();
    const Rgb background = At(5, 5);
    ExpectColor(At(150, 90), {255, 0, 0}, 2);
    for (glm::ivec2 rim : {glm::ivec2(103, 90), glm::ivec2(196, 90), glm::ivec2(150, 43), glm::ivec2(150, 136)})
        ExpectColor(At(rim.x, rim.y), {255, 0, 0}, 40);
    for (glm::ivec2 corner : {glm::ivec2(102, 42), glm::ivec2(197, 42), glm::ivec2(102, 137), glm::ivec2(197, 137)})
        ExpectColor(At(corner.x, corner.y), background, 2);
}

std::shared_ptr<UiImage> Plain(int width, int height, Rgb color) {
    auto image = std::make_shared<UiImage>();
    image->width = width;
    image->height = height;
    image->version = 1;
    for (int i = 0; i < width * height; ++i)
        image->rgba.insert(image->rgba.end(), {static_cast<std::uint8_t>(color.r), static_cast<std::uint8_t>(color.g), static_cast<std::uint8_t>(color.b), 255});
    return image;
}

// Panels and labels taking turns still go out in one draw call from the shared atlas, each image
// whole and nothing of its neighbours there bleeding into its edges.
TEST_F(RendererGlTest, AlternatingSolidAndImageQuadsGoOutInOneDrawCall) {
    UiDrawList list;
    std::vector<std::shared_ptr<UiImage>> images;
    for (int i = 0; i < 60; ++i) {
        const Rgb color = i % 2 ? Rgb{255, 0, 255 - 4 * i} : Rgb{0, 255, 4 * i};
        images.push_back(Plain(3 + i % 5, 2 + i % 3, color));
        const float x = static_cast<float>(i % 10) * 32, y = static_cast<float>(i / 10) * 30;
        list.quads.push_back({{x, y, 16, 12}, {0.2f, 0.2f, 0.2f, 1}, nullptr, {0, 0, 1, 1}});
        list.quads.push_back({{x + 16, y, 12, 12}, {1, 1, 1, 1}, images.back(), {0, 0, 1, 1}});
    }
    Screen::SetUiProvider([&](Vec2) -> const UiDrawList& { return list; });
    Draw();
    EXPECT_EQ(renderer->ui().drawCalls(), 1);
    EXPECT_EQ(renderer->ui().uploads(), 60u);
    for (int i = 0; i < 60; ++i) {
        const int x = (i % 10) * 32, y = (i / 10) * 30;
        const Rgb color = i % 2 ? Rgb{255, 0, 255 - 4 * i} : Rgb{0, 255, 4 * i};
        ExpectColor(At(x + 8, y + 6), {51, 51, 51});
        ExpectColor(At(x + 16, y), color);
        ExpectColor(At(x + 27, y + 11), color);
    }
}

// An image larger than the atlas keeps a texture of its own: the batch splits around it.
TEST_F(RendererGlTest, ImageLargerThanTheAtlasDrawsFromItsOwnTexture) {
    UiDrawList list;
    auto wide = Plain(UiPass::kAtlasSize + 10, 2, {0, 0, 255});
    std::fill(wide->rgba.begin(), wide->rgba.begin() + wide->width * 4, std::uint8_t{255});  // top row white
    list.quads.push_back({{0, 0, 50, 50}, {1, 0, 0, 1}, nullptr, {0, 0, 1, 1}});
    list.quads.push_back({{100, 100, 40, 40}, {1, 1, 1, 1}, wide, {0, 0, 1, 1}});
    list.quads.push_back({{200, 0, 50, 50}, {0, 1, 0, 1}, nullptr, {0, 0, 1, 1}});
    Screen::SetUiProvider([&](Vec2) -> const UiDrawList& { return list; });
    Draw();
    EXPECT_EQ(renderer->ui().drawCalls(), 3);
    EXPECT_EQ(renderer->ui().ownTextureCount(), 1u);
    ExpectColor(At(25, 25), {255, 0, 0});
    ExpectColor(At(120, 138), {255, 255, 255}, 2);
    ExpectColor(At(120, 101), {0, 0, 255}, 2);
    ExpectColor(At(225, 25), {0, 255, 0});
    list.quads.erase(list.quads.begin() + 1);
    wide.reset();
    Draw();
    EXPECT_EQ(renderer->ui().ownTextureCount(), 0u);
}

// A full atlas is packed afresh with just the frame's images; what then still finds no room is
// drawn from a texture of its own. An image undrawn for long leaves the atlas though still held.
TEST_F(RendererGlTest, FullAtlasIsCompactedAndIdleImagesLeaveIt) {
    const int big = UiPass::kAtlasSize / 2 + 50;  // only one fits
    auto a = Plain(big, big, {255, 0, 0}), b = Plain(big, big, {0, 0, 255});
    UiDrawList list;
    list.quads.push_back({{0, 0, 100, 100}, {1, 1, 1, 1}, a, {0, 0, 1, 1}});
    Screen::SetUiProvider([&](Vec2) -> const UiDrawList& { return list; });
    Draw();
    list.quads[0].image = b;
    Draw();
    EXPECT_EQ(renderer->ui().atlasRebuilds(), 1);
    EXPECT_EQ(renderer->ui().imageCount(), 1u);
    ExpectColor(At(50, 50), {0, 0, 255});
    list.quads.push_back({{150, 0, 100, 100}, {1, 1, 1, 1}, a, {0, 0, 1, 1}});
    Draw();
    EXPECT_EQ(renderer->ui().drawCalls(), 2);
    EXPECT_EQ(renderer->ui().ownTextureCount(), 1u);
    ExpectColor(At(50, 50), {0, 0, 255});
    ExpectColor(At(200, 50), {255, 0, 0});

    list.quads = {{{0, 0, 10, 10}, {1, 1, 1, 1}, nullptr, {0, 0, 1, 1}}};
    for (std::uint64_t i = 0; i < UiPass::kKeepFrames; ++i) Draw();
    EXPECT_EQ(renderer->ui().imageCount(), 2u);
    Draw();
    EXPECT_EQ(renderer->ui().imageCount(), 0u);
}

TEST_F(RendererGlTest, RenderPhaseShowsTheFrameUnlessHeldBack) {
    int shown = 0;
    renderer->SetPresent([&] { ++shown; });
    engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(shown, 1);
    renderer->SetDrawing(false);
    engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(shown, 1);
}

TEST_F(RendererGlTest, ScreenshotWritesTheFrameAsAPng) {
    CameraLookingAt({0, 5, -8}, {0, 0, 0});
    Part("Red", PrimitiveShape::Box, {0, 0.5f, 0}, Vec3(2), {0.9f, 0.1f, 0.1f, 1});
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "qv-renderer-shot.png";
    renderer->Screenshot(file);
    const RgbaImage png = ReadPng(file);
    std::filesystem::remove(file);
    EXPECT_EQ(png.width, 320);
    EXPECT_EQ(png.height, 180);
    EXPECT_EQ(png.rgba, renderer->ReadPixels());
    EXPECT_THROW(renderer->Screenshot("/no/such/folder/shot.png"), std::runtime_error);
}

}  // namespace
}  // namespace qv::test
