// The on-screen UI: layout of rectangles and canvases, what gets drawn and in which order, text
// (Chinese included), world-space labels following their objects, fills, and the pointer on
// buttons and the joystick.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <limits>

#include "host/core/Application.h"
#include "host/core/Registry.h"
#include "host/EngineFixture.h"
#include "host/input/Input.h"
#include "host/input/VirtualJoystick.h"
#include "host/render/Camera.h"
#include "host/scene/SceneLoader.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/TextRasteriser.h"
#include "host/ui/UiSystem.h"

namespace qv::test {
namespace {

// At this height one canvas unit is one pixel, so the sizes and positions given to box() can be
// read straight off the expected rectangles. Y grows upwards: a bottom-left corner is (0, 0).
const Vec2 kScreen(1280, 720);

// A button's onClick finds this component and its operation by name, so Describe has to publish
// Hit under the same text that clickable() puts in the binding.
class UiClickCounter : public Component {
public:
    int clicks = 0;
    void Hit() { ++clicks; }
    static void Describe(ClassInfo<UiClickCounter>& c) { c.op("Hit", &UiClickCounter::Hit); }
};

// Compares with a tolerance because placing a rectangle goes through float products. A mismatch is
// reported per field and the test goes on.
void ExpectRect(const UiRect& got, const UiRect& want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.width, want.width, tolerance);
    EXPECT_NEAR(got.height, want.height, tolerance);
}

Vec2 Centre(const UiRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// Counts the pixels that are not fully clear: alpha is the fourth byte of each RGBA group, so the
// walk starts at 3 and steps by 4. A faint edge pixel counts as much as a solid one.
int OpaquePixels(const UiImage& image) {
    int n = 0;
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) n += image.rgba[i] > 0;
    return n;
}

// Tells text from plain quads by the picture alone, so an image with a round sprite would be
// picked too. The pointers lead into list.quads: read them before the next Build, and copy the
// image's shared_ptr if it has to outlast that.
std::vector<const UiQuad*> TextQuads(const UiDrawList& list) {
    std::vector<const UiQuad*> out;
    for (const UiQuad& q : list.quads)
        if (q.image) out.push_back(&q);
    return out;
}

// EngineFixture brings the engine, the log, make() and frames(); this adds a UiSystem and short
// builders for objects under a canvas. Pointer positions are screen pixels with the same upward y
// as the rectangles, so a point taken from rectOf() can be pressed as it is.
class UiTest : public ::testing::Test, public EngineFixture {
protected:
    // Registered before a test body runs, because the onClick bindings look the counter up by this
    // name when a button is clicked.
    UiTest() { Registry::Add<UiClickCounter>("UiClickCounter"); }

    GameObject* canvas(const std::string& name, int sortingOrder = 0) {
        GameObject* o = make(name);
        o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return o;
    }
    // A rectangle whose anchors and pivot are both `corner` of its parent.
    GameObject* box(const std::string& name, GameObject* parent, Vec2 corner, Vec2 position, Vec2 size) {
        GameObject* o = make(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        // With the pivot on the anchor, `position` is the distance from the parent's corner to the
        // same corner of the box. A box at {1, 1} therefore needs negative positions to lie inside
        // its parent.
        rt->anchorMin = rt->anchorMax = rt->pivot = corner;
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return o;
    }
    Image* paint(GameObject* o, glm::vec4 color) {
        auto* image = o->AddComponent<Image>();
        image->color = color;
        return image;
    }
    Text* label(GameObject* o, const std::string& text, int fontSize = 24) {
        auto* t = o->AddComponent<Text>();
        t->text = text;
        t->fontSize = fontSize;
        return t;
    }
    // The counter sits on the button's own object, which is also the target of the binding. The
    // counting call is the first entry of onClick; tests that add more calls rely on that.
    UiClickCounter* clickable(GameObject* o) {
        auto* counter = o->AddComponent<UiClickCounter>();
        o->AddComponent<Button>()->onClick.push_back({o, "UiClickCounter", "Hit", {}});
        return counter;
    }
    bool press(Vec2 p, Vec2 screen = kScreen) { return ui.HandlePointer(PointerPhase::Down, p, screen); }
    bool move(Vec2 p, Vec2 screen = kScreen) { return ui.HandlePointer(PointerPhase::Move, p, screen); }
    bool lift(Vec2 p, Vec2 screen = kScreen) { return ui.HandlePointer(PointerPhase::Up, p, screen); }
    // An object that is not shown fails the test here but yields an empty rectangle, so the
    // remaining checks still run instead of reading an empty optional.
    UiRect rectOf(const GameObject* o, Vec2 screen = kScreen) {
        std::optional<UiRect> r = ui.ScreenRect(*o, screen);
        EXPECT_TRUE(r.has_value()) << o->path() << " is not shown";
        return r.value_or(UiRect{});
    }

    Input input;
    UiSystem ui;
};

// ---- Layout

TEST_F(UiTest, ARectangleIsPlacedByItsAnchorsPivotPositionAndSize) {
    auto* rt = make("Box")->AddComponent<RectTransform>();
    // The parent is away from the origin and not square, so a forgotten offset or swapped axes
    // would show in the results.
    const UiRect parent{100, 50, 800, 400};
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        // Multiplies the position and the size, not the parent rectangle, which is already in
        // pixels.
        float scale;
        UiRect want;
    };
    // Take "top right": the anchor is at (900, 450), the position moves the pivot to (890, 440),
    // and as the pivot is the top right corner, a 30 by 40 box starts at (860, 400). When
    // stretched, the size is added to the anchored span: 800 - 20 = 780 wide, and 800 - 2 * 20 =
    // 760 at scale 2.
    const Case cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, 1, {450, 200, 100, 100}},
        {"bottom left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, 1, {110, 70, 30, 40}},
        {"top right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {30, 40}, 1, {860, 400, 30, 40}},
        {"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}, 1, {110, 70, 780, 360}},
        {"strip along the bottom", {0, 0}, {1, 0}, {.5f, 0}, {0, 5}, {0, 60}, 1, {100, 55, 800, 60}},
        {"pivot at its top left", {.5f, .5f}, {.5f, .5f}, {0, 1}, {0, 0}, {50, 20}, 1, {500, 230, 50, 20}},
        {"scaled: distances grow, anchors do not", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, 2, {120, 90, 60, 80}},
        {"scaled and stretched", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}, 2, {120, 90, 760, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.position;
        rt->sizeDelta = c.size;
        ExpectRect(rt->Place(parent, c.scale), c.want);
    }
    // The object's local scale stretches the rectangle about its pivot.
    rt->anchorMin = rt->anchorMax = Vec2(.5f);
    // The pivot is in the middle of the bottom edge, so the height of 40 * 1.5 = 60 grows upwards
    // from y 250 and the bottom edge stays put. A centred pivot would have moved it down to 220.
    rt->pivot = Vec2(.5f, 0);
    rt->anchoredPosition = Vec2(0);
    rt->sizeDelta = Vec2(100, 40);
    rt->transform().SetLocalScale(Vec3(1, 1.5f, 1));
    ExpectRect(rt->Place(parent, 1), {450, 250, 100, 60});
}

TEST_F(UiTest, AScreenCanvasCoversTheScreenAndScalesWithItsHeight) {
    GameObject* hud = canvas("Hud");
    GameObject* panel = box("Panel", hud, {1, 1}, {-20, -20}, {200, 100});
    GameObject* inner = make("Inner", panel);
    auto* rt = inner->AddComponent<RectTransform>();
    // Stretched over the panel and 10 smaller in each direction, which leaves a margin of 5 units
    // on every side.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {-10, -10};
    struct Case {
        Vec2 screen;
        UiRect panel, inner;
    };
    // The scale is the screen height over 720. At 1080 it is 1.5: the panel's right edge is at
    // 1920 - 30 = 1890 and its left at 1890 - 300 = 1590, while the inner margin becomes 7.5. At
    // 2560 by 720 the scale stays 1, and only the distance to the left side grows.
    const Case cases[] = {
        {{1280, 720}, {1060, 600, 200, 100}, {1065, 605, 190, 90}},
        {{1920, 1080}, {1590, 900, 300, 150}, {1597.5f, 907.5f, 285, 135}},
        {{2560, 720}, {2340, 600, 200, 100}, {2345, 605, 190, 90}},  // wider: more room, same size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.x);
        // A canvas without a RectTransform of its own still has a rectangle: the whole screen.
        ExpectRect(rectOf(hud, c.screen), {0, 0, c.screen.x, c.screen.y});
        ExpectRect(rectOf(panel, c.screen), c.panel);
        ExpectRect(rectOf(inner, c.screen), c.inner);
    }
}

// The player's UI scale: a corner's panel grows away from its corner and keeps its distance in
// proportion, a centred one grows about the centre, a whole-screen layer stays the screen; a
// canvas that does not follow the scale keeps its size. Out-of-range factors change nothing.
TEST_F(UiTest, TheScreenScaleGrowsEachRectangleAboutItsAnchors) {
    GameObject* hud = canvas("Hud");
    GameObject* fixed = canvas("Fixed");
    fixed->GetComponent<Canvas>()->followScreenScale = false;
    // Same geometry as "Corner" below, so the two differ only in whether their canvas follows the
    // scale.
    GameObject* kept = box("Kept", fixed, {0, 1}, {18, -76}, {60, 60});
    GameObject* corner = box("Corner", hud, {0, 1}, {18, -76}, {60, 60});
    GameObject* centre = box("Centre", hud, {0.5f, 0.5f}, {0, -40}, {280, 80});
    GameObject* layer = make("Layer", hud);
    auto* rt = layer->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    struct Case {
        float scale;
        UiRect corner, centre;
    };
    // For the corner at 1.5, the top left moves from (18, 720 - 76) to (27, 720 - 114), and with a
    // height of 90 the bottom is at 606 - 90 = 516. The centred box has its middle at 360 - 60 =
    // 300 and reaches 60 down to 240.
    const Case cases[] = {{1.0f, {18, 584, 60, 60}, {500, 280, 280, 80}},
                          {1.5f, {27, 516, 90, 90}, {430, 240, 420, 120}},
                          {0.75f, {13.5f, 618, 45, 45}, {535, 300, 210, 60}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        // Stops the test on refusal, since every rectangle below would then be measured at the
        // previous scale.
        ASSERT_TRUE(Canvas::SetScreenScale(c.scale));
        ExpectRect(rectOf(corner), c.corner);
        ExpectRect(rectOf(centre), c.centre);
        // Its size and position are zero, so the scale has nothing to multiply and the anchors
        // alone decide.
        ExpectRect(rectOf(layer), {0, 0, 1280, 720});
        // Compared with the first case on purpose: those are the numbers for scale 1.
        ExpectRect(rectOf(kept), cases[0].corner);
    }
    // A refused factor must leave the last accepted one in force, which is 0.75 from the final
    // case above. NaN is tried as well because it compares false with any limit, so a check for
    // "too small or too big" alone would let it in.
    for (float refused : {0.0f, 0.4f, 2.5f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_FALSE(Canvas::SetScreenScale(refused)) << refused;
        EXPECT_EQ(Canvas::screenScale(), 0.75f);
    }
    // The scale is static and shared by all canvases, so leaving it at 0.75 would shift the layout
    // of tests that run later in the same process.
    Canvas::SetScreenScale(1.0f);
}

TEST_F(UiTest, CanvasesDrawBySortingOrderAndChildrenOverTheirParents) {
    const glm::vec4 red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1), grey(.5f, .5f, .5f, 1);
    // Made before the Hud although it has to be drawn after it, so creation order alone would give
    // the wrong result.
    GameObject* popup = canvas("Popup", 5);
    paint(box("Window", popup, {.5f, .5f}, {0, 0}, {300, 200}), red);
    GameObject* hud = canvas("Hud", 0);
    GameObject* panel = box("Panel", hud, {0, 0}, {0, 0}, {400, 400});
    paint(panel, green);
    paint(box("Icon", panel, {0, 0}, {10, 10}, {50, 50}), blue);
    GameObject* hidden = box("Hidden", panel, {0, 0}, {0, 0}, {50, 50});
    paint(box("UnderHidden", hidden, {0, 0}, {0, 0}, {10, 10}), grey);
    // Switches off the parent only. The child is still active itself, and must vanish because of
    // what is above it.
    hidden->SetActive(false);
    // Here the object stays active and just its Image is disabled, a separate way to be left out.
    paint(box("Switched Off", panel, {0, 0}, {0, 0}, {50, 50}), grey)->SetEnabled(false);
    GameObject* closed = canvas("Closed", 9);
    paint(box("Anything", closed, {0, 0}, {0, 0}, {50, 50}), grey);
    closed->SetActive(false);

    const UiDrawList& list = ui.Build(kScreen);
    // Six images were painted, but the one under the hidden box, the disabled one and the one on
    // the closed canvas leave no quad. The count is asserted because the quads are read by index
    // next.
    ASSERT_EQ(list.quads.size(), 3u);
    EXPECT_EQ(list.quads[0].color, green);
    EXPECT_EQ(list.quads[1].color, blue);
    EXPECT_EQ(list.quads[2].color, red);
    ExpectRect(list.quads[1].rect, {10, 10, 50, 50});
    EXPECT_EQ(list.quads[0].image, nullptr);  // plain quads need no picture

    // Build has to notice a changed order without being told: -1 now puts the popup behind the
    // Hud.
    popup->GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(ui.Build(kScreen).quads.front().color, red);
}

TEST_F(UiTest, AFillKeepsItsShareOfTheRectangleAndOfThePicture) {
    auto* image = make("Bar")->AddComponent<Image>();
    const UiRect rect{10, 20, 200, 100};
    struct Case {
        FillMethod method;
        float amount;
        // No value means that no quad is made at all.
        std::optional<UiRect> want, uv;
    };
    // Rectangle and uv shrink together, so a picture is cut off rather than squeezed: a quarter of
    // 200 is 50 pixels wide and shows uv 0 to 0.25. Horizontal keeps the left part and vertical
    // the bottom part. Amounts above 1 count as full, and zero or less gives no quad.
    const Case cases[] = {
        {FillMethod::Horizontal, 0.25f, UiRect{10, 20, 50, 100}, UiRect{0, 0, 0.25f, 1}},
        {FillMethod::Vertical, 0.5f, UiRect{10, 20, 200, 50}, UiRect{0, 0, 1, 0.5f}},
        {FillMethod::Horizontal, 1.0f, rect, UiRect{0, 0, 1, 1}},
        {FillMethod::Vertical, 1.7f, rect, UiRect{0, 0, 1, 1}},
        {FillMethod::Horizontal, 0.0f, std::nullopt, std::nullopt},
        {FillMethod::Vertical, -0.3f, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        image->fillMethod = c.method;
        image->fillAmount = c.amount;
        const std::optional<UiQuad> q = image->QuadFor(rect);
        // Asserted before the comparison below, so that once a quad exists, want and uv hold a
        // value too.
        ASSERT_EQ(q.has_value(), c.want.has_value());
        if (!q) continue;
        ExpectRect(q->rect, *c.want);
        ExpectRect(q->uv, *c.uv);
    }
}

// ---- World-space canvases

TEST_F(UiTest, AWorldCanvasFollowsItsObjectThroughTheCameraAndHidesBehindIt) {
    GameObject* eye = make("Main Camera");
    eye->tag = "MainCamera";
    Camera* camera = eye->AddComponent<Camera>();
    GameObject* house = make("House");
    // In front of the camera, which stands at the origin looking along +z; the last part of the
    // test moves it to -10 to put it behind.
    house->transform().SetPosition({0, 0, 10});
    GameObject* tag = make("Price", house);
    auto* priceCanvas = tag->AddComponent<Canvas>();
    priceCanvas->renderMode = CanvasRenderMode::WorldSpace;
    tag->AddComponent<RectTransform>()->sizeDelta = {100, 20};
    paint(tag, {1, 1, 1, 1});
    paint(box("Coin", tag, {0, 0}, {0, 0}, {20, 20}), {1, 1, 0, 1});

    // Projects the world point with the camera itself and expects the 100 by 20 label centred on
    // it, in pixels and at the same size whatever the distance. An ASSERT in here leaves only the
    // lambda, not the whole test.
    auto expectAt = [&](Vec3 world) {
        const Vec3 p = camera->WorldToScreenPoint(world, kScreen);
        const UiDrawList& list = ui.Build(kScreen);
        ASSERT_EQ(list.quads.size(), 2u);
        ExpectRect(list.quads[0].rect, {p.x - 50, p.y - 10, 100, 20});
        ExpectRect(list.quads[1].rect, {p.x - 50, p.y - 10, 20, 20});  // children come along
    };
    expectAt({0, 0, 10});
    EXPECT_NEAR(Centre(rectOf(tag)).x, 640, 1e-3f);
    house->transform().SetPosition({3, -1, 12});
    expectAt({3, -1, 12});
    EXPECT_GT(Centre(rectOf(tag)).x, 640);
    // The offset is added in world units before projecting: (3, -1, 12) plus (0, 2, 0) is (3, 1,
    // 12).
    priceCanvas->worldOffset = {0, 2, 0};
    expectAt({3, 1, 12});

    // Its local scale stretches it about the pivot; scaled to nothing it is not drawn at all.
    priceCanvas->worldOffset = {0, 0, 0};
    house->transform().SetPosition({0, 0, 10});
    tag->transform().SetLocalScale({0.5f, 1, 1});
    ASSERT_EQ(ui.Build(kScreen).quads.size(), 2u);
    EXPECT_NEAR(ui.Build(kScreen).quads[0].rect.width, 50, 1e-3f);
    // One zero axis is enough, and the coin goes with the label although its own scale is still 1.
    tag->transform().SetLocalScale({0, 1, 1});
    EXPECT_TRUE(ui.Build(kScreen).quads.empty());
    tag->transform().SetLocalScale({1, 1, 1});
    GameObject* coin = tag->children()[0];
    // The other way round: a child scaled to nothing drops out alone and the label stays.
    coin->transform().SetLocalScale({1, 0, 1});
    EXPECT_EQ(ui.Build(kScreen).quads.size(), 1u);
    coin->transform().SetLocalScale({1, 1, 1});

    house->transform().SetPosition({0, 0, -10});
    EXPECT_TRUE(ui.Build(kScreen).quads.empty());
    // ScreenRect agrees with Build: what is behind the camera has no rectangle, instead of a
    // mirrored one.
    EXPECT_FALSE(ui.ScreenRect(*tag, kScreen).has_value());
    house->transform().SetPosition({0, 0, 10});
    eye->SetActive(false);  // no camera to see it through
    EXPECT_TRUE(ui.Build(kScreen).quads.empty());
}

// A label giving way slides up just clear of the higher world canvases it would cover, one after
// the other, with its children; equal or lower canvases, screen canvases and labels that do not
// give way stay where they are.
TEST_F(UiTest, AWorldLabelGivesWayToHigherWorldCanvasesItWouldCover) {
    make("Main Camera")->AddComponent<Camera>()->gameObject().tag = "MainCamera";
    canvas("Hud", 10);  // covers the screen, but is no world canvas
    // Every canvas starts at the same world point, straight ahead, so they all overlap around
    // (640, 360) and only size, order and giveWay tell them apart.
    auto worldCanvas = [&](const char* name, Vec3 at, Vec2 size, int order, bool giveWay) {
        GameObject* o = make(name);
        o->transform().SetPosition(at);
        auto* c = o->AddComponent<Canvas>();
        c->renderMode = CanvasRenderMode::WorldSpace;
        c->sortingOrder = order;
        c->giveWay = giveWay;
        o->AddComponent<RectTransform>()->sizeDelta = size;
        return o;
    };
    GameObject* display = worldCanvas("Display", {0, 0, 10}, {120, 40}, 2, false);
    GameObject* label = worldCanvas("Label", {0, 0, 10}, {100, 20}, 0, true);
    GameObject* coin = box("Coin", label, {0, 0}, {0, 0}, {20, 20});
    GameObject* plain = worldCanvas("Plain", {0, 0, 10}, {100, 20}, 0, false);
    // It may give way, but its order only equals the display's, so it has to stay in place.
    GameObject* equal = worldCanvas("Equal", {0, 0, 10}, {100, 20}, 2, true);
    const UiRect shown = rectOf(display);
    ExpectRect(rectOf(plain), {640 - 50, 360 - 10, 100, 20});
    ExpectRect(rectOf(equal), rectOf(plain));
    // The display is 40 high and spans 340 to 380, which would cover the label's 350 to 370. The
    // label's bottom therefore moves to 380 + 4 = 384, and its x does not change.
    ExpectRect(rectOf(label), {590, shown.y + shown.height + 4, 100, 20});
    ExpectRect(rectOf(coin), {590, rectOf(label).y, 20, 20});

    // A second display above the first: the label ends above both.
    GameObject* upper = worldCanvas("Upper", {0, 0, 10}, {60, 30}, 3, false);
    // Moved up by 40, the second display spans 385 to 415. A label that had stopped at 384 would
    // run into it, so one step is not enough: it ends at 419.
    upper->GetComponent<RectTransform>()->anchoredPosition = {0, 40};
    const UiRect top = rectOf(upper);
    ASSERT_GT(top.y + top.height, shown.y + shown.height);
    ExpectRect(rectOf(label), {590, top.y + top.height + 4, 100, 20});
    // Clear of them, it stays at its own place.
    label->transform().SetPosition({5, 0, 10});
    // The shift is worked out anew from the label's own place each time, so nothing of the earlier
    // slide is left.
    EXPECT_NEAR(Centre(rectOf(label)).y, 360, 1e-3f);
}

// "circle" draws one shared round picture: opaque in the middle, clear in the corners, a soft
// edge between; other sprite names stay plain quads.
TEST_F(UiTest, ACircleSpriteIsARoundPictureAndOtherNamesArePlain) {
    Image* disc = paint(box("Disc", canvas("Hud"), {0, 0}, {0, 0}, {100, 100}), {1, 0, 0, 0.5f});
    disc->sprite = "circle";
    const std::optional<UiQuad> quad = disc->QuadFor({0, 0, 100, 100});
    // Both the quad and its picture are followed without further checks below, so a missing one
    // ends the test here.
    ASSERT_TRUE(quad && quad->image);
    const UiImage& picture = *quad->image;
    ASSERT_EQ(picture.width, picture.height);
    // The pixels are stored row by row, four bytes each with alpha last: in a picture 10 wide, the
    // alpha of (2, 1) is byte (1 * 10 + 2) * 4 + 3 = 51.
    const auto alphaAt = [&](int x, int y) { return picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4 + 3]; };
    const int n = picture.width;
    EXPECT_EQ(alphaAt(n / 2, n / 2), 255);
    EXPECT_EQ(alphaAt(0, 0), 0);
    EXPECT_EQ(alphaAt(n - 1, n - 1), 0);
    // In the middle of the outermost row the circle just touches the border, so those pixels are
    // partly covered.
    EXPECT_TRUE(alphaAt(n / 2, 0) > 0 && alphaAt(n / 2, 0) < 255) << "the edge is not soft";
    EXPECT_EQ(quad->color, glm::vec4(1, 0, 0, 0.5f));  // the colour tints the picture
    Image other;
    other.sprite = "circle";
    // Compares pointers, not pixels: a second image must get the very same picture, whatever its
    // size. QuadFor works here on an Image that belongs to no object.
    EXPECT_EQ(other.QuadFor({0, 0, 10, 10})->image, quad->image);
    other.sprite = "rounded";
    // An unknown name still gives a quad, merely one without a picture.
    EXPECT_EQ(other.QuadFor({0, 0, 10, 10})->image, nullptr);
}

// ---- Text

TEST_F(UiTest, ChineseLabelsAreDrawnAndTheFontHasEveryGlyph) {
    // The same font is opened here a second time, directly through SDL_ttf, so that the glyph
    // check does not depend on the rasteriser's own report. The test needs a machine on which a UI
    // font can be found.
    const FontFile file = FindUiFont();
    ASSERT_FALSE(file.path.empty());
    ASSERT_EQ(TTF_Init(), 0);
    // A font file can be a collection of several faces, so the index has to go along with the
    // path.
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), 24, file.faceIndex);
    ASSERT_NE(font, nullptr) << file.path;

    GameObject* hud = canvas("Hud");
    Text* text = label(box("Label", hud, {0, 0}, {0, 0}, {600, 60}), "");
    for (const char* words : {"木材", "升级", "已达最大效果：", "Wood 120"}) {
        SCOPED_TRACE(words);
        for (char32_t cp : DecodeUtf8(words)) EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << std::hex << static_cast<unsigned>(cp);
        text->text = words;
        const std::vector<const UiQuad*> quads = TextQuads(ui.Build(kScreen));
        ASSERT_EQ(quads.size(), 1u);
        const UiImage& picture = *quads[0]->image;
        EXPECT_GT(picture.width, 0);
        EXPECT_GT(picture.height, 0);
        // Four bytes per pixel with no padding between rows; OpaquePixels and alpha lookups count
        // on this.
        ASSERT_EQ(picture.rgba.size(), static_cast<std::size_t>(picture.width * picture.height * 4));
        // More than one pixel in fifty must carry ink, which a blank picture fails. For 100 by 30
        // pixels that means more than 60.
        EXPECT_GT(OpaquePixels(picture), picture.width * picture.height / 50);
        // The quad is exactly as wide as its picture, so the text is shown pixel for pixel without
        // being resampled.
        EXPECT_EQ(quads[0]->rect.width, static_cast<float>(picture.width));
    }
    // Checked before the Thai letter is used, because from then on the log does hold such a line.
    EXPECT_FALSE(log.contains("no glyph"));
    text->text = "木材\u0E01";  // a Thai letter the font lacks: said once, not every frame
    ui.Build(kScreen);
    ui.Build(kScreen);
    // A different text with the same missing letter. The line must still come once, so what was
    // reported is remembered per character and not per text.
    text->text = "\u0E01";
    ui.Build(kScreen);
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](const LogLine& l) { return l.text.find("no glyph for U+0E01") != std::string::npos; }),
              1);

    // The font has to be closed before TTF_Quit, since SDL_ttf needs the library running to
    // release it.
    TTF_CloseFont(font);
    TTF_Quit();
}

TEST_F(UiTest, TextSitsInItsRectangleByAlignmentAndGrowsWithTheScreen) {
    GameObject* hud = canvas("Hud");
    // Covers x 100 to 500 and y 100 to 220, with room to spare around the words so that the
    // alignments differ clearly.
    GameObject* field = box("Field", hud, {0, 0}, {100, 100}, {400, 120});
    Text* text = label(field, "升级", 30);
    struct Case {
        TextAnchor alignment;
        Vec2 where;  // 0 left / bottom, 0.5 centred, 1 right / top
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, {0, 1}}, {TextAnchor::MiddleCenter, {.5f, .5f}}, {TextAnchor::LowerRight, {1, 0}},
        {TextAnchor::UpperCenter, {.5f, 1}}, {TextAnchor::MiddleLeft, {0, .5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        text->alignment = c.alignment;
        const std::vector<const UiQuad*> quads = TextQuads(ui.Build(kScreen));
        ASSERT_EQ(quads.size(), 1u);
        const UiRect& r = quads[0]->rect;
        // The share is applied to the space left over, not to the field: words 60 wide leave 340,
        // so they start at 100, 270 or 440. One pixel of tolerance leaves room for rounding.
        EXPECT_NEAR(r.x, 100 + (400 - r.width) * c.where.x, 1.0f);
        EXPECT_NEAR(r.y, 100 + (120 - r.height) * c.where.y, 1.0f);
    }
    // Keeps the number and not the quad, because the next Build may replace the list that the quad
    // is in.
    const float heightAt720 = TextQuads(ui.Build(kScreen))[0]->rect.height;
    const float heightAt1440 = TextQuads(ui.Build({2560, 1440}))[0]->rect.height;
    // Twice the height gives twice the font size. Glyph metrics are rounded at each size, so the
    // two heights need not match to the pixel.
    EXPECT_NEAR(heightAt1440, 2 * heightAt720, 3.0f);  // drawn at the screen's size, not stretched
}

TEST_F(UiTest, TextPicturesAreReusedTintedAndKeptFewWhileNumbersChange) {
    GameObject* hud = canvas("Hud");
    Text* wood = label(box("Wood", hud, {0, 0}, {0, 0}, {200, 40}), "木材");
    Text* counter = label(box("Counter", hud, {0, 0}, {0, 50}, {200, 40}), "0");
    // Holding a shared_ptr keeps the picture alive, so its address cannot be reused by a newer one
    // and the later comparisons really mean "the same picture".
    const std::shared_ptr<const UiImage> first = TextQuads(ui.Build(kScreen))[0]->image;
    wood->color = {1, 0, 0, 1};
    const std::vector<const UiQuad*> recoloured = TextQuads(ui.Build(kScreen));
    EXPECT_EQ(recoloured[0]->image, first);  // same picture, tinted by the quad
    EXPECT_EQ(recoloured[0]->color, wood->color);

    // Each number is a new text and needs a new picture. The limit is checked after every Build,
    // not just at the end, while "木材" stays in use throughout.
    for (int n = 1; n <= 300; ++n) {
        counter->text = std::to_string(n);
        const std::vector<const UiQuad*> quads = TextQuads(ui.Build(kScreen));
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_LE(ui.text().keptPictures(), TextRasteriser::kKeptPictures);
    }
    EXPECT_EQ(TextQuads(ui.Build(kScreen))[0]->image, first);  // in use every frame: never dropped
    // Two pictures differ in their version as well as in their address.
    EXPECT_NE(first->version, TextQuads(ui.Build(kScreen))[1]->image->version);

    // More labels on screen than pictures kept: none of those in use is dropped.
    for (int i = 0; i < static_cast<int>(TextRasteriser::kKeptPictures) + 10; ++i)
        label(box("Many", hud, {0, 0}, {0, 100}, {100, 20}), "标签 " + std::to_string(i), 12);
    // The labels just added outnumber the limit by 10. If the limit won over use, the second Build
    // would have to draw some texts afresh and their addresses would differ from the first.
    std::vector<const UiImage*> before;
    for (const UiQuad* q : TextQuads(ui.Build(kScreen))) before.push_back(q->image.get());
    std::vector<const UiImage*> after;
    for (const UiQuad* q : TextQuads(ui.Build(kScreen))) after.push_back(q->image.get());
    EXPECT_EQ(before, after);
}

TEST_F(UiTest, WithoutAFontTextIsLeftOutAndSaidOnce) {
    // Points to a file that does not exist, so opening the font fails on any machine.
    ui.text().UseFontFile({"/nonexistent/quorvale-font.ttf", 0});
    GameObject* hud = canvas("Hud");
    GameObject* panel = box("Panel", hud, {0, 0}, {0, 0}, {200, 40});
    paint(panel, {0, 0, 0, 1});
    label(panel, "木材");
    for (int i = 0; i < 3; ++i) {
        const UiDrawList& list = ui.Build(kScreen);
        ASSERT_EQ(list.quads.size(), 1u);
        // The one quad left is the panel's background: a missing font costs the text but not the
        // rest of the object.
        EXPECT_EQ(list.quads[0].image, nullptr);
    }
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](const LogLine& l) { return l.text.find("UI text") != std::string::npos; }),
              1);
}

// ---- The pointer

// Two overlapping buttons: "Front" (later sibling) is drawn over "Back".
class UiPointerTest : public UiTest {
protected:
    // Back covers x 100 to 300 and y 100 to 200, Front x 250 to 450 and y 150 to 250. They share
    // the corner from (250, 150) to (300, 200).
    UiPointerTest() {
        GameObject* hud = canvas("Hud");
        back = box("Back", hud, {0, 0}, {100, 100}, {200, 100});
        front = box("Front", hud, {0, 0}, {250, 150}, {200, 100});
        backClicks = clickable(back);
        frontClicks = clickable(front);
    }
    static inline const Vec2 kOnBackOnly{110, 110}, kOnBoth{260, 160}, kOnNothing{900, 600};

    GameObject *back, *front;
    UiClickCounter *backClicks, *frontClicks;
};

TEST_F(UiPointerTest, APressAndReleaseOnTheSameButtonClicksTheTopmostOnly) {
    struct Case {
        const char* what;
        Vec2 down, up;
        // What HandlePointer returns for all three phases. The press alone decides it: a pointer
        // that went down on a control belongs to the UI until it is lifted, wherever it goes, and
        // one that went down elsewhere stays with the game even when lifted over a button.
        bool taken;
        int back, front;
    };
    const Case cases[] = {
        {"on the back button", kOnBackOnly, kOnBackOnly, true, 1, 0},
        {"where both are: the front one", kOnBoth, kOnBoth, true, 0, 1},
        {"dragged off before release", kOnBackOnly, kOnNothing, true, 0, 0},
        {"dragged onto the other button", kOnBackOnly, kOnBoth, true, 0, 0},
        {"pressed elsewhere, released on it", kOnNothing, kOnBackOnly, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is shared by all cases, so each one starts from zero clicks.
        backClicks->clicks = frontClicks->clicks = 0;
        EXPECT_EQ(press(c.down), c.taken);
        EXPECT_EQ(move((c.down + c.up) / 2.0f), c.taken);
        EXPECT_EQ(lift(c.up), c.taken);
        EXPECT_EQ(backClicks->clicks, c.back);
        EXPECT_EQ(frontClicks->clicks, c.front);
    }
}

TEST_F(UiPointerTest, HiddenOrSwitchedOffButtonsAreNotHitAndLockedOnesSwallowThePress) {
    // Returns what the press reported, so a case can tell "the UI took it" apart from "a button
    // was clicked".
    auto clickBoth = [&] {
        backClicks->clicks = frontClicks->clicks = 0;
        const bool taken = press(kOnBoth);
        lift(kOnBoth);
        return taken;
    };
    // With the front button gone, the one behind takes the press at the same point.
    front->SetActive(false);
    EXPECT_TRUE(clickBoth());
    EXPECT_EQ(backClicks->clicks, 1);
    front->SetActive(true);

    // Here just the Button is off while its object stays active; the press must again fall through
    // to the back.
    front->GetComponent<Button>()->SetEnabled(false);
    EXPECT_TRUE(clickBoth());
    EXPECT_EQ(backClicks->clicks, 1);
    front->GetComponent<Button>()->SetEnabled(true);

    front->GetComponent<Button>()->interactable = false;  // greyed out: nothing happens, not even behind it
    EXPECT_TRUE(clickBoth());
    EXPECT_EQ(backClicks->clicks + frontClicks->clicks, 0);
    front->GetComponent<Button>()->interactable = true;

    back->parent()->SetActive(false);  // the whole canvas
    EXPECT_FALSE(clickBoth());
    EXPECT_EQ(backClicks->clicks + frontClicks->clicks, 0);
}

TEST_F(UiPointerTest, AButtonReachedAgainByItsOwnClickIgnoresThatClick) {
    // Binds to the Button component's own "Click" operation, so a button's onClick can press
    // another button, or itself.
    auto clicksOf = [](GameObject* button) { return OperationBinding{button, "Button", "Click", {}}; };
    struct Case {
        const char* what;
        bool frontClicksBack;  // else the back button clicks itself
    };
    const Case cases[] = {{"it clicks itself", false}, {"two click each other", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backClicks->clicks = frontClicks->clicks = 0;
        log.clear();
        auto& backCalls = back->GetComponent<Button>()->onClick;
        auto& frontCalls = front->GetComponent<Button>()->onClick;
        // Keeps the counting call that clickable() put first and removes what the previous case
        // added.
        backCalls.resize(1);
        frontCalls.resize(1);
        backCalls.push_back(clicksOf(c.frontClicksBack ? front : back));
        if (c.frontClicksBack) frontCalls.push_back(clicksOf(back));

        // In the second case Back counts, clicks Front, Front counts and clicks Back again; that
        // inner click is ignored, so both stand at 1. Without the guard the calls would go round
        // without end.
        EXPECT_TRUE(back->GetComponent<Button>()->Click());
        EXPECT_EQ(backClicks->clicks, 1);
        EXPECT_EQ(frontClicks->clicks, c.frontClicksBack ? 1 : 0);
        EXPECT_TRUE(log.contains("button 'Hud/Back' is clicked by its own onClick"));
        // The mark that a click is under way has to be taken off again when it ends, or the button
        // would stay dead after its first loop.
        EXPECT_TRUE(back->GetComponent<Button>()->Click()) << "the button works again after";
    }
}

TEST_F(UiPointerTest, AHigherCanvasTakesThePressAndABlockingImageStopsIt) {
    GameObject* popup = canvas("Popup", 3);
    GameObject* ok = box("Ok", popup, {0, 0}, {255, 155}, {40, 40});
    UiClickCounter* okClicks = clickable(ok);
    // The point (270, 170) is inside Ok, Front and Back at once; the popup's higher sorting order
    // decides.
    EXPECT_TRUE(press(kOnBoth + Vec2(10, 10)));
    EXPECT_TRUE(lift(kOnBoth + Vec2(10, 10)));
    EXPECT_EQ(okClicks->clicks, 1);
    EXPECT_EQ(frontClicks->clicks, 0);

    auto* shade = make("Shade", popup)->AddComponent<Image>();  // no rectangle: covers its canvas
    shade->color = {0, 0, 0, 0.5f};
    // The shade is drawn over everything, but raycastTarget is off unless set, so the press goes
    // through to the game.
    EXPECT_FALSE(press(kOnNothing));
    lift(kOnNothing);
    shade->raycastTarget = true;
    EXPECT_TRUE(press(kOnNothing));  // kept from the game
    // Pressed on the shade and lifted over Back: the release still belongs to the UI, but the
    // button was not pressed and so is not clicked.
    EXPECT_TRUE(lift(kOnBackOnly));
    EXPECT_EQ(backClicks->clicks, 0);
}

TEST_F(UiTest, AJoystickDragsFromItsCentreUntilReleased) {
    GameObject* hud = canvas("Hud");
    GameObject* pad = box("Joystick", hud, {0, 0}, {150, 150}, {200, 200});
    // box() put the pivot in the bottom left corner. Centred, the pad covers 50 to 250 in both
    // directions, and drags are measured from (150, 150).
    pad->GetComponent<RectTransform>()->pivot = {.5f, .5f};  // centred on (150, 150)
    auto* stick = pad->AddComponent<VirtualJoystick>();
    stick->radius = 80;
    stick->knob = box("Knob", pad, {.5f, .5f}, {0, 0}, {60, 60});
    // Covers x 1130 to 1230 and y 50 to 150, so the drag further down ends right on its centre.
    UiClickCounter* jump = clickable(box("Jump", hud, {1, 0}, {-50, 50}, {100, 100}));
    // Lets one frame run before reading, since the knob is brought up to date by the frame.
    auto knobAt = [&] {
        frames(1);
        return stick->knob->GetComponent<RectTransform>()->anchoredPosition;
    };

    EXPECT_TRUE(press({190, 150}));
    // The press is 40 right of the centre; with a radius of 80 that is half of the full deflection
    // of 5.
    EXPECT_EQ(Input::joystick(), Vec2(2.5f, 0));
    EXPECT_EQ(knobAt(), Vec2(40, 0));  // the knob shows where the stick is
    EXPECT_TRUE(move({150, -10}));  // off the control: still dragging, at full deflection
    // The pointer is 160 below the centre, twice the radius, so the deflection is held at 5 and
    // the knob at 80.
    EXPECT_EQ(Input::joystick(), Vec2(0, -5));
    EXPECT_EQ(knobAt(), Vec2(0, -80));
    EXPECT_TRUE(move({1180, 100}));  // over a button: the drag goes on, the button stays unpressed
    EXPECT_TRUE(lift({1180, 100}));
    EXPECT_EQ(Input::joystick(), Vec2(0, 0));
    EXPECT_EQ(jump->clicks, 0);
    // Back on the pad but not pressed: a move alone does not start a drag.
    EXPECT_FALSE(move({190, 150}));
    EXPECT_EQ(Input::joystick(), Vec2(0, 0));

    // On a taller screen the control is bigger, and so is the drag to full deflection.
    const Vec2 tall(2560, 1440);
    // At height 1440 all is doubled: the centre is at (300, 300) and the radius is 160 pixels, so
    // 80 to the right is again half.
    EXPECT_TRUE(press({380, 300}, tall));
    EXPECT_EQ(Input::joystick(), Vec2(2.5f, 0));
    EXPECT_FALSE(press({1000, 1000}, tall));  // a new press ends the old drag
    EXPECT_EQ(Input::joystick(), Vec2(0, 0));

    EXPECT_TRUE(press({190, 150}));
    // The deflection must drop to zero or the player would keep walking. The release is still
    // taken, because the press that began it was.
    pad->SetActive(false);  // hidden mid-drag: it lets go
    move({230, 150});
    EXPECT_EQ(Input::joystick(), Vec2(0, 0));
    EXPECT_TRUE(lift({230, 150}));
}

// Untouched, the joystick and everything drawn under it show faintly; a drag or a deflection
// from the console shows them at their own opacity.
TEST_F(UiTest, AJoystickIsFaintUntilTouched) {
    GameObject* pad = box("Joystick", canvas("Hud"), {0, 0}, {50, 50}, {200, 200});
    Image* base = paint(pad, {0, 0, 0, 0.4f});
    auto* stick = pad->AddComponent<VirtualJoystick>();
    // A factor on each image's own alpha, so the pad's 0.4 shows as 0.2 and the knob's 0.8 as 0.4.
    stick->idleAlpha = 0.5f;
    stick->knob = box("Knob", pad, {.5f, .5f}, {0, 0}, {60, 60});
    Image* knob = paint(stick->knob.get(), {1, 1, 1, 0.8f});
    const auto alphas = [&] {
        frames(1);
        return Vec2(base->color.a, knob->color.a);
    };
    EXPECT_EQ(alphas(), Vec2(0.2f, 0.4f));
    // A press exactly on the centre gives no deflection, so the touch itself has to count.
    EXPECT_TRUE(press({150, 150}));  // on its centre: touched, not yet deflected
    EXPECT_EQ(alphas(), Vec2(0.4f, 0.8f));
    EXPECT_TRUE(lift({150, 150}));
    // Back to 0.2 and not lower: the fade starts from the original alpha each time and does not
    // pile up over repeated touches.
    EXPECT_EQ(alphas(), Vec2(0.2f, 0.4f));
    // No pointer is involved here; a deflection set directly on the input is enough to show the
    // stick.
    input.SetJoystick({0, 5});
    EXPECT_EQ(alphas(), Vec2(0.4f, 0.8f));
    input.SetJoystick({0, 0});
    EXPECT_EQ(alphas(), Vec2(0.2f, 0.4f));
}

// ---- The demo scene the desktop face shows

TEST_F(UiTest, TheDemoSceneLoadsDrawsAndClicks) {
    // The directory is static, so it is set just for the load and put back afterwards; otherwise
    // later tests in the same process would look for their content here.
    Application::SetContentDirectory(std::filesystem::path(QUORVALE_TEST_DATA_DIR) / "content");
    engine.LoadFirstScene("UiDemo");
    Application::SetContentDirectory({});

    for (const char* path : {"Hud", "Hud/Wood", "Hud/Wood/Label", "Hud/Progress/Fill", "Hud/Upgrade",
                             "Hud/Upgrade/Label", "Hud/Max Note", "Hud/Joystick", "Crate/Price/Label"})
        EXPECT_NE(engine.FindByPath(path), nullptr) << path;
    const UiDrawList& list = ui.Build(kScreen);
    // Counts every quad with a picture, so adding a label or a round sprite to the scene changes
    // this number.
    EXPECT_EQ(TextQuads(list).size(), 4u);
    const GameObject* fill = engine.FindByPath("Hud/Progress/Fill");
    const UiRect bar = rectOf(fill);
    // ScreenRect gives the whole bar and the quad just its filled part, but both start at the same
    // corner. That is how the quad is found, and why its width is the bar's width times
    // fillAmount.
    const auto filled = std::find_if(list.quads.begin(), list.quads.end(),
                                     [&](const UiQuad& q) { return q.rect.x == bar.x && q.rect.y == bar.y && !q.image; });
    ASSERT_NE(filled, list.quads.end());
    EXPECT_NEAR(filled->rect.width, bar.width * fill->GetComponent<Image>()->fillAmount, 1e-3f);
    EXPECT_FALSE(log.contains("no glyph"));

    const Vec2 upgrade = Centre(rectOf(engine.FindByPath("Hud/Upgrade")));
    EXPECT_TRUE(press(upgrade));
    EXPECT_TRUE(lift(upgrade));
    // The button's onClick comes from the scene file, so this shows that bindings loaded from
    // there work: the crate is switched off, and the price label under it loses its place on the
    // screen.
    EXPECT_FALSE(engine.FindByPath("Crate")->activeSelf());
    EXPECT_FALSE(ui.ScreenRect(*engine.FindByPath("Crate/Price"), kScreen).has_value());
}

}  // namespace
}  // namespace qv::test
