// The desktop renderer's parts that need no window: the unit shapes, the mesh-part data, the
// gathering of parts into batches, character posing, the shadow map's placement, the frame
// pacing, and turning SDL's events into the game's keys and touches.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>

#include "host/animation/Animator.h"
#include "host/core/Application.h"
#include "host/core/Registry.h"
#include "host/core/Value.h"
#include "host/desktop/DesktopEvents.h"
#include "host/desktop/DesktopFace.h"
#include "host/desktop/KeyNames.h"
#include "host/desktop/Pose.h"
#include "host/desktop/Primitives.h"
#include "host/desktop/SceneBatch.h"
#include "host/desktop/ShadowFit.h"
#include "host/EngineFixture.h"
#include "host/input/Input.h"
#include "host/render/Light.h"
#include "host/render/MeshRenderer.h"

#include <nlohmann/json.hpp>

namespace qv::test {
namespace {

constexpr float kPi = 3.14159265f;

Value Json(const char* text) { return ValueFromJson(nlohmann::json::parse(text)); }

MeshPart DecodePart(const char* json) { return Codec<MeshPart>::decode(Json(json), SceneContext{}); }

// ---- Unit shapes

struct ShapeCase {
    PrimitiveShape shape;
    Vec3 halfExtent;
    float minVolume, maxVolume;  // a closed, outward-wound solid has a positive volume
};

// The coarse shadow shapes too: a hole in one would let light through.
TEST(RenderPrimitives, ShapesAreClosedOutwardFacingSolidsOfTheirDocumentedSize) {
    const float disc = 0.25f * kPi, ball = kPi / 6.0f;
    for (const PrimitiveDetail detail : {PrimitiveDetail::Full, PrimitiveDetail::Shadow})
    for (const ShapeCase& c : {ShapeCase{PrimitiveShape::Box, {0.5f, 0.5f, 0.5f}, 0.999f, 1.001f},
                               ShapeCase{PrimitiveShape::Cylinder, {0.5f, 0.5f, 0.5f}, 0.85f * disc, disc},
                               ShapeCase{PrimitiveShape::Cone, {0.5f, 0.5f, 0.5f}, 0.85f * disc / 3, disc / 3},
                               ShapeCase{PrimitiveShape::Sphere, {0.5f, 0.5f, 0.5f}, 0.6f * ball, ball},
                               ShapeCase{PrimitiveShape::Capsule, {0.5f, 1.0f, 0.5f}, 0.6f * (disc + ball), disc + ball}}) {
        SCOPED_TRACE(std::string(ShapeName(c.shape)) + (detail == PrimitiveDetail::Shadow ? " (shadow)" : ""));
        const PrimitiveMesh m = BuildPrimitive(c.shape, detail);
        ASSERT_EQ(m.indices.size() % 3, 0u);
        Vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
        // Within the documented box and filling most of it (round shapes are polygons).
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_LE(hi[axis], c.halfExtent[axis] + 1e-5f) << "axis " << axis;
            EXPECT_GE(lo[axis], -c.halfExtent[axis] - 1e-5f) << "axis " << axis;
            EXPECT_GE(hi[axis] - lo[axis], 1.7f * c.halfExtent[axis]) << "axis " << axis;
        }
        float volume = 0.0f;
        Vec3 areaNormals(0.0f);
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &d = m.vertices[m.indices[i + 2]];
            const Vec3 cross = glm::cross(b.position - a.position, d.position - a.position);
            EXPECT_GT(glm::dot(cross, a.normal), 0.0f) << "triangle " << i / 3 << " wound against its normal";
            EXPECT_GT(glm::dot(a.normal, (a.position + b.position + d.position) / 3.0f), 0.0f) << "triangle " << i / 3;
            volume += glm::dot(a.position, glm::cross(b.position, d.position)) / 6.0f;
            areaNormals += cross;
        }
        EXPECT_NEAR(glm::length(areaNormals), 0.0f, 1e-4f) << "not closed";
        EXPECT_GE(volume, c.minVolume);
        EXPECT_LE(volume, c.maxVolume);
    }
}

TEST(RenderPrimitives, PlaneIsOneUnitSquareFacingUp) {
    const PrimitiveMesh m = BuildPrimitive(PrimitiveShape::Plane);
    ASSERT_EQ(m.indices.size(), 6u);
    for (const MeshVertex& v : m.vertices) {
        EXPECT_EQ(v.normal, Vec3(0, 1, 0));
        EXPECT_EQ(v.position.y, 0.0f);
        EXPECT_EQ(std::abs(v.position.x), 0.5f);
        EXPECT_EQ(std::abs(v.position.z), 0.5f);
    }
}

// Mirrored parts are drawn as X-flipped copies, which is only right if each shape is its own
// mirror image.
TEST(RenderPrimitives, EveryShapeIsItsOwnMirrorImageAcrossX) {
    for (int s = 0; s < kPrimitiveShapeCount; ++s) {
        const PrimitiveMesh m = BuildPrimitive(static_cast<PrimitiveShape>(s));
        SCOPED_TRACE(ShapeName(static_cast<PrimitiveShape>(s)));
        for (const MeshVertex& v : m.vertices) {
            const Vec3 mirrored(-v.position.x, v.position.y, v.position.z);
            const bool found = std::any_of(m.vertices.begin(), m.vertices.end(),
                                           [&](const MeshVertex& w) { return glm::distance(w.position, mirrored) < 1e-5f; });
            ASSERT_TRUE(found) << v.position.x << " " << v.position.y << " " << v.position.z;
        }
    }
}

// ---- Mesh parts in the data

TEST(RenderMeshPart, ReadsEveryFieldWithDefaultsForTheRest) {
    const MeshPart p = DecodePart(R"({"shape": "cone", "position": [1, 2, 3], "rotation": [0, 90, 0],
                                       "scale": [2, 1, 0.5], "color": [0.1, 0.2, 0.3, 0.4], "pose": "leftArm"})");
    EXPECT_EQ(p.shape, PrimitiveShape::Cone);
    EXPECT_EQ(p.position, Vec3(1, 2, 3));
    EXPECT_EQ(p.rotation, Vec3(0, 90, 0));
    EXPECT_EQ(p.scale, Vec3(2, 1, 0.5f));
    EXPECT_EQ(p.color, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(p.pose, PosePart::LeftArm);

    const MeshPart plain = DecodePart(R"({"shape": "sphere", "color": [1, 0.5, 0]})");
    EXPECT_EQ(plain.position, Vec3(0.0f));
    EXPECT_EQ(plain.scale, Vec3(1.0f));
    EXPECT_EQ(plain.color, glm::vec4(1, 0.5f, 0, 1));  // three numbers: opaque
    EXPECT_EQ(plain.pose, PosePart::None);

    // What the console prints reads back as the same part.
    EXPECT_EQ(Codec<MeshPart>::decode(Codec<MeshPart>::encode(p), SceneContext{}), p);
    EXPECT_EQ(Codec<MeshPart>::decode(ParseValue(FormatValue(Codec<MeshPart>::encode(plain))), SceneContext{}), plain);
}

TEST(RenderMeshPart, RejectsMistakesWithAMessageNamingTheKey) {
    struct Case {
        const char* json;
        const char* message;
    };
    for (const Case& c : {Case{R"({"position": [0, 0, 0]})", "needs a \"shape\""},
                          Case{R"({"shape": "pyramid"})", "shape"},
                          Case{R"({"shape": "box", "colour": [1, 0, 0]})", "unknown mesh part key \"colour\""},
                          Case{R"({"shape": "box", "color": [1, 0]})", "color"},
                          Case{R"({"shape": "box", "pose": "tail"})", "pose"},
                          Case{R"({"shape": "box", "scale": 2})", "scale"},
                          Case{R"(["box"])", "a mesh part"}}) {
        try {
            DecodePart(c.json);
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const ValueError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.json << ": " << e.what();
        }
    }
}

TEST(RenderMeshPart, PartMatrixPlacesRotatesAndScalesTheUnitShape) {
    MeshPart p;
    p.position = {1, 2, 3};
    p.rotation = {0, 90, 0};
    p.scale = {2, 1, 1};
    // The shape's +X end, two units out, turned a quarter to face -Z.
    const Vec3 end = Vec3(p.localMatrix() * glm::vec4(0.5f, 0, 0, 1));
    EXPECT_NEAR(glm::distance(end, Vec3(1, 2, 2)), 0.0f, 1e-5f);
}

class RenderBatchTest : public ::testing::Test, public EngineFixture {
protected:
    MeshRenderer* Renderer(const char* name, std::vector<MeshPart> parts, GameObject* parent = nullptr) {
        GameObject* o = make(name, parent);
        auto* r = o->AddComponent<MeshRenderer>();
        r->parts = std::move(parts);
        return r;
    }
    static MeshPart Part(PrimitiveShape shape, glm::vec4 color = glm::vec4(1.0f)) {
        MeshPart p;
        p.shape = shape;
        p.color = color;
        return p;
    }
    SceneBatch batch;
};

TEST_F(RenderBatchTest, RegistersTheComponentsForTheData) {
    GameObject* o = make("Thing");
    const ClassInfoBase* cls = Registry::Find("MeshRenderer");
    ASSERT_NE(cls, nullptr);
    ASSERT_NE(Registry::Find("Light"), nullptr);
    cls->create(*o);
    cls->FindField("parts")->set(cls->TargetOn(*o), Json(R"([{"shape": "box"}, {"shape": "plane", "scale": [4, 1, 4]}])"),
                                 SceneContext{});
    ASSERT_EQ(o->GetComponent<MeshRenderer>()->parts.size(), 2u);
    EXPECT_EQ(o->GetComponent<MeshRenderer>()->parts[1].scale, Vec3(4, 1, 4));
}

TEST_F(RenderBatchTest, GathersActivePartsByShapeInWorldSpace) {
    GameObject* parent = make("Parent");
    parent->transform().SetPosition({10, 0, 0});
    MeshPart box = Part(PrimitiveShape::Box);
    box.position = {0, 1, 0};
    Renderer("Child", {box, Part(PrimitiveShape::Sphere)}, parent);
    Renderer("Off", {Part(PrimitiveShape::Box)})->gameObject().SetActive(false);
    Renderer("Disabled", {Part(PrimitiveShape::Box)})->SetEnabled(false);
    Renderer("Invisible", {Part(PrimitiveShape::Box, {1, 1, 1, 0})});
    MeshRenderer* tinted = Renderer("Tinted", {Part(PrimitiveShape::Cone, {1, 0.5f, 1, 1})});
    tinted->tint = {0.5f, 1, 1, 1};

    batch.Collect(engine, Vec3(0.0f));
    EXPECT_EQ(batch.partCount(), 3u);
    ASSERT_EQ(batch.batch(PrimitiveShape::Box).instances.size(), 1u);
    EXPECT_EQ(Vec3(batch.batch(PrimitiveShape::Box).instances[0].model[3]), Vec3(10, 1, 0));
    EXPECT_EQ(batch.batch(PrimitiveShape::Sphere).instances.size(), 1u);
    ASSERT_EQ(batch.batch(PrimitiveShape::Cone).instances.size(), 1u);
    EXPECT_EQ(batch.batch(PrimitiveShape::Cone).instances[0].color, glm::vec4(0.5f, 0.5f, 1, 1));

    // Read afresh every frame: whatever moved shows where it is now.
    parent->transform().SetPosition({-4, 0, 0});
    batch.Collect(engine, Vec3(0.0f));
    EXPECT_EQ(Vec3(batch.batch(PrimitiveShape::Box).instances[0].model[3]), Vec3(-4, 1, 0));
}

TEST_F(RenderBatchTest, OrdersCastersThenOtherOpaqueNearestFirstThenSeeThroughFarthestFirst) {
    const glm::vec4 glass(1, 1, 1, 0.5f);
    auto at = [](MeshRenderer* r, float z) { r->transform().SetPosition({0, 0, z}); };
    at(Renderer("NearGlass", {Part(PrimitiveShape::Box, glass)}), 2);
    MeshRenderer* ghost = Renderer("Ghost", {Part(PrimitiveShape::Box)});
    ghost->castShadows = false;
    at(ghost, 1);
    at(Renderer("FarGlass", {Part(PrimitiveShape::Box, glass)}), 9);
    at(Renderer("Solid", {Part(PrimitiveShape::Box)}), 5);
    at(Renderer("Nearer", {Part(PrimitiveShape::Box)}), 3);
    MeshRenderer* ground = Renderer("Ground", {Part(PrimitiveShape::Box)});
    ground->transform().SetLocalScale({40, 1, 40});  // near, but mostly far: drawn after the rest

    batch.Collect(engine, Vec3(0.0f));
    const ShapeBatch& b = batch.batch(PrimitiveShape::Box);
    ASSERT_EQ(b.instances.size(), 6u);
    EXPECT_EQ(b.casters, 3u);
    EXPECT_EQ(b.opaque, 4u);
    std::vector<float> z;
    for (const PartInstance& i : b.instances) z.push_back(i.model[3].z);
    EXPECT_EQ(z, (std::vector<float>{3, 5, 0, 1, 9, 2}));
}

TEST_F(RenderBatchTest, MirroredPartsKeepTheirWindingAndNormalsPointOut) {
    MeshPart left = Part(PrimitiveShape::Box);
    left.scale = {-1, 1, 1};
    MeshPart flat = Part(PrimitiveShape::Plane);
    flat.scale = {3, 0, 3};
    Renderer("Mirrored", {left, flat});
    batch.Collect(engine, Vec3(0.0f));
    const PartInstance& box = batch.batch(PrimitiveShape::Box).instances.at(0);
    EXPECT_GT(glm::determinant(glm::mat3(box.model)), 0.0f);
    EXPECT_GT((box.normal * Vec3(1, 0, 0)).x, 0.0f);  // the +X face still faces +X
    // A flattened part still has a usable normal.
    const PartInstance& plane = batch.batch(PrimitiveShape::Plane).instances.at(0);
    EXPECT_GT(glm::normalize(plane.normal * Vec3(0, 1, 0)).y, 0.99f);
}

// ---- Posing

Vec3 Apply(const glm::mat4& pose, const MeshPart& part, const Vec3& unitPoint) {
    return Vec3(pose * part.localMatrix() * glm::vec4(unitPoint, 1.0f));
}

std::vector<MeshPart> Figure() {
    auto part = [](PosePart pose, Vec3 position, Vec3 scale) {
        MeshPart p;
        p.pose = pose;
        p.position = position;
        p.scale = scale;
        return p;
    };
    return {part(PosePart::Body, {0, 1, 0}, {0.5f, 0.6f, 0.3f}),   part(PosePart::None, {0, 1.5f, 0}, Vec3(0.4f)),
            part(PosePart::LeftLeg, {-0.1f, 0.35f, 0}, {0.15f, 0.6f, 0.15f}),
            part(PosePart::RightLeg, {0.1f, 0.35f, 0}, {0.15f, 0.6f, 0.15f}),
            part(PosePart::LeftArm, {-0.3f, 1, 0}, {0.1f, 0.5f, 0.1f}), part(PosePart::RightArm, {0.3f, 1, 0}, {0.1f, 0.5f, 0.1f}),
            part(PosePart::Tool, {0.3f, 0.75f, 0.2f}, {0.05f, 0.05f, 0.4f})};
}

TEST(RenderPose, PicksTheMotionFromTheStateName) {
    for (auto [name, motion] : {std::pair{"Walk", Motion::Walk}, {"HeroRun", Motion::Run}, {"Cut", Motion::Attack},
                                {"Attack2", Motion::Attack}, {"Swing", Motion::Attack}, {"HitBack", Motion::Attack},
                                {"GetHit", Motion::Flinch}, {"Hurt", Motion::Flinch}, {"Skill", Motion::Spin},
                                {"SpinAttack", Motion::Spin}, {"Dead", Motion::Death}, {"Die", Motion::Death},
                                {"WalkDeath", Motion::Death}, {"Idle", Motion::Idle}, {"Shoot", Motion::Shoot},
                                {"FireLoop", Motion::Shoot}, {"Aim", Motion::Shoot}, {"Sleep", Motion::None},
                                {"", Motion::None}})
        EXPECT_EQ(MotionForState(name), motion) << name;
}

TEST(RenderPose, WalkingSwingsLegsAndArmsInTurnAndBobsTheUpperBody) {
    const std::vector<MeshPart> parts = Figure();
    const Vec3 foot(0, -0.5f, 0);
    const auto quarter = PoseParts(parts, Motion::Walk, 0.25f);
    EXPECT_GT(Apply(quarter[2], parts[2], foot).z, 0.1f);   // left foot ahead
    EXPECT_LT(Apply(quarter[3], parts[3], foot).z, -0.1f);  // right foot behind
    EXPECT_LT(Apply(quarter[4], parts[4], foot).z, -0.1f);  // left hand back
    EXPECT_GT(Apply(quarter[5], parts[5], foot).z, 0.1f);   // right hand ahead
    EXPECT_GT(Apply(quarter[1], parts[1], Vec3(0.0f)).y, 1.5f);  // the head rides the bob
    // The hips stay put: legs turn about their tops.
    const Vec3 hip(0, 0.5f, 0);
    EXPECT_NEAR(glm::distance(Apply(quarter[2], parts[2], hip), PartPivot(parts[2])), 0.0f, 1e-5f);
    // Half a cycle later the sides swap; a whole cycle is the same pose.
    EXPECT_LT(Apply(PoseParts(parts, Motion::Walk, 0.75f)[2], parts[2], foot).z, -0.1f);
    const auto again = PoseParts(parts, Motion::Walk, 1.25f);
    EXPECT_NEAR(glm::distance(Apply(again[2], parts[2], foot), Apply(quarter[2], parts[2], foot)), 0.0f, 1e-4f);
}

TEST(RenderPose, AttackRaisesTheArmAndToolThenStrikesForward) {
    const std::vector<MeshPart> parts = Figure();
    const Vec3 hand(0, -0.5f, 0), toolTip(0, 0, 0.5f);
    const auto windUp = PoseParts(parts, Motion::Attack, 0.35f);
    const auto strike = PoseParts(parts, Motion::Attack, 0.5f);
    const float shoulder = PartPivot(parts[5]).y;
    EXPECT_GT(Apply(windUp[5], parts[5], hand).y, shoulder);  // raised overhead
    EXPECT_LT(Apply(strike[5], parts[5], hand).y, shoulder);  // brought down
    // The tool goes with the hand.
    EXPECT_GT(Apply(windUp[6], parts[6], toolTip).y, Apply(strike[6], parts[6], toolTip).y + 0.3f);
    // Legs stay still.
    EXPECT_EQ(windUp[2], glm::mat4(1.0f));
}

TEST(RenderPose, ShootHoldsTheGunForwardAndKicksBackAtTheShot) {
    const std::vector<MeshPart> parts = Figure();
    const Vec3 hand(0, -0.5f, 0), centre(0.0f);
    const auto aiming = PoseParts(parts, Motion::Shoot, 0.1f);
    const auto kicked = PoseParts(parts, Motion::Shoot, 0.27f);
    // Both hands ahead of the shoulders, the tool carried forward with the right one.
    EXPECT_GT(Apply(aiming[4], parts[4], hand).z, 0.3f);
    EXPECT_GT(Apply(aiming[5], parts[5], hand).z, 0.3f);
    EXPECT_GT(Apply(aiming[6], parts[6], centre).z, parts[6].position.z + 0.2f);
    // At the shot the head goes back and the hands rise; the legs never move.
    EXPECT_LT(Apply(kicked[1], parts[1], centre).z, Apply(aiming[1], parts[1], centre).z - 0.05f);
    EXPECT_GT(Apply(kicked[5], parts[5], hand).y, Apply(aiming[5], parts[5], hand).y + 0.02f);
    EXPECT_EQ(kicked[2], glm::mat4(1.0f));
    // Settled again before the clip loops.
    const auto settled = PoseParts(parts, Motion::Shoot, 0.8f);
    EXPECT_NEAR(glm::distance(Apply(settled[1], parts[1], centre), Apply(aiming[1], parts[1], centre)), 0.0f, 1e-5f);
}

TEST(RenderPose, SpinWhirlsTheWholeFigureWithTheArmsAndToolHeldOut) {
    const std::vector<MeshPart> parts = Figure();
    const Vec3 hand(0, -0.5f, 0), centre(0.0f);
    const auto quarter = PoseParts(parts, Motion::Spin, 0.25f);
    // A quarter turn about the upright axis: the head's forward side now faces +X.
    const Vec3 face = Apply(quarter[1], parts[1], Vec3(0, 0, 0.5f)) - Apply(quarter[1], parts[1], centre);
    EXPECT_GT(face.x, 0.15f);
    EXPECT_NEAR(face.z, 0.0f, 0.05f);
    // The right hand is held out from the body, about shoulder high, and the tool is out with it.
    const auto start = PoseParts(parts, Motion::Spin, 0.0f);
    const Vec3 rightHand = Apply(start[5], parts[5], hand);
    EXPECT_GT(rightHand.x, PartPivot(parts[5]).x + 0.35f);
    EXPECT_GT(rightHand.y, PartPivot(parts[5]).y - 0.2f);
    EXPECT_GT(Apply(start[6], parts[6], centre).x, 0.6f);
    EXPECT_LT(Apply(start[4], parts[4], hand).x, PartPivot(parts[4]).x - 0.35f);
    // The legs turn with the figure; a whole clip is one turn.
    EXPECT_NE(quarter[2], glm::mat4(1.0f));
    const auto again = PoseParts(parts, Motion::Spin, 1.25f);
    EXPECT_NEAR(glm::distance(Apply(again[1], parts[1], centre), Apply(quarter[1], parts[1], centre)), 0.0f, 1e-4f);
}

TEST(RenderPose, FlinchLeansBackQuicklyAndStandsUpAgain) {
    const std::vector<MeshPart> parts = Figure();
    const Vec3 head = PoseParts(parts, Motion::Flinch, 0.2f)[1] * glm::vec4(parts[1].position, 1.0f);
    EXPECT_LT(head.z, -0.1f);
    // The one-shot clip, played out (its time held at 1), leaves the figure as it stood.
    for (const glm::mat4& m : PoseParts(parts, Motion::Flinch, 1.0f))
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(glm::distance(m[c], glm::mat4(1.0f)[c]), 0.0f, 1e-5f);
}

TEST(RenderPose, DeathTipsTheFigureOverBackwardAndItStaysLying) {
    const std::vector<MeshPart> parts = Figure();
    const auto standing = PoseParts(parts, Motion::Death, 0.0f);
    EXPECT_NEAR(Vec3(standing[1] * glm::vec4(parts[1].position, 1.0f)).y, parts[1].position.y, 1e-5f);
    // Held at the end of the one-shot clip: the head lies behind the feet, near the ground.
    const auto lying = PoseParts(parts, Motion::Death, 1.0f);
    const Vec3 head = lying[1] * glm::vec4(parts[1].position, 1.0f);
    EXPECT_LT(head.y, 0.4f);
    EXPECT_LT(head.z, -1.2f);
    // Nothing sinks into the ground: it tips over its back edge.
    const Vec3 foot = Apply(lying[2], parts[2], Vec3(0, -0.5f, 0.5f));
    EXPECT_GT(foot.y, -0.02f);
    // A mesh with no body of its own (a marker over a character) does not fall with it.
    const std::vector<MeshPart> marker{parts[1]};
    EXPECT_EQ(PoseParts(marker, Motion::Death, 1.0f)[0], glm::mat4(1.0f));
}

TEST(RenderPose, NothingMovesWithoutAKnownMotion) {
    for (const glm::mat4& m : PoseParts(Figure(), Motion::None, 0.3f)) EXPECT_EQ(m, glm::mat4(1.0f));
}

TEST_F(RenderBatchTest, PosesPartsFromTheAnimatorOnTheObjectOrAParent) {
    Application::SetContentDirectory(std::filesystem::path(QUORVALE_TEST_DATA_DIR) / "content");
    GameObject* hero = make("Hero");
    auto* animator = hero->AddComponent<Animator>();
    animator->controller = AnimatorControllerRef{"Fighter"};
    std::vector<MeshPart> parts = Figure();
    Renderer("Model", parts, hero);
    frames(1);
    animator->SetFloat("speed", 1.0f);
    frames(12);  // walking, a quarter into the cycle or so
    ASSERT_EQ(animator->currentState(), "Walk");
    batch.Collect(engine, Vec3(0.0f));
    const auto& boxes = batch.batch(PrimitiveShape::Box).instances;
    ASSERT_EQ(boxes.size(), parts.size());
    const auto pose = PoseParts(parts, Motion::Walk, animator->normalizedTime());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const glm::mat4 want = pose[i] * parts[i].localMatrix();
        const bool drawn = std::any_of(boxes.begin(), boxes.end(), [&](const PartInstance& b) {
            float off = 0.0f;
            for (int c = 0; c < 4; ++c) off += glm::distance(b.model[c], want[c]);
            return off < 1e-5f;
        });
        EXPECT_TRUE(drawn) << "part " << i << " is not where its pose puts it";
    }
    Application::SetContentDirectory({});
}

// ---- Shadows

glm::mat4 CameraAt(const Vec3& position) {
    const glm::mat4 view = glm::lookAt(position, position + Vec3(0, -0.7f, 0.7f), Vec3(0, 1, 0));
    return glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 40.0f) * view;
}

TEST(RenderShadowFit, CoversWhatTheCameraSeesAndStaysOnTheTexelGrid) {
    const Vec3 sun = glm::normalize(Vec3(0.3f, -0.8f, 0.5f));
    const glm::mat4 camera = CameraAt({0, 12, -10});
    const ShadowView shadow = FitShadow(camera, sun, 2048, 30.0f);
    const glm::mat4 back = glm::inverse(camera);
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 w = back * glm::vec4((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1, 1);
        const glm::vec4 s = shadow.viewProjection * (w / w.w);
        for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::abs(s[axis] / s.w), 1.0f + 1e-4f) << "corner " << i;
    }
    // A caster 25 units toward the sun from the ground in view is still in the map.
    const glm::vec4 ground = back * glm::vec4(0, 0, 0.9f, 1);
    const glm::vec4 caster = shadow.viewProjection * glm::vec4(Vec3(ground / ground.w) - sun * 25.0f, 1);
    EXPECT_GE(caster.z / caster.w, -1.0f);

    // Following the hero by a bit moves the map by whole texels: a fixed point keeps its place
    // within its texel, so shadow edges do not shimmer.
    auto texel = [&](const ShadowView& v, const Vec3& p) {
        const glm::vec4 c = v.viewProjection * glm::vec4(p, 1);
        return (Vec2(c) / c.w * 0.5f + 0.5f) * 2048.0f;
    };
    const ShadowView moved = FitShadow(CameraAt({0.37f, 12, -9.81f}), sun, 2048, 30.0f);
    ASSERT_FLOAT_EQ(moved.texelWorldSize, shadow.texelWorldSize);
    const Vec2 a = texel(shadow, {1, 0, 3}), b = texel(moved, {1, 0, 3});
    EXPECT_NEAR(std::fmod(std::abs(a.x - b.x) + 0.5f, 1.0f), 0.5f, 0.02f);
    EXPECT_NEAR(std::fmod(std::abs(a.y - b.y) + 0.5f, 1.0f), 0.5f, 0.02f);
}

// ---- Frame pacing

TEST(DesktopFramePacing, RunsTheFramesTheClockAsksForAFewAtMost) {
    const double f = 1.0 / 60.0;
    double backlog = 0.0;
    EXPECT_EQ(FramesDue(f, f, 4, backlog), 1);
    EXPECT_EQ(FramesDue(0.4 * f, f, 4, backlog), 0);   // not yet
    EXPECT_EQ(FramesDue(0.65 * f, f, 4, backlog), 1);  // a frame's worth, give or take jitter
    EXPECT_EQ(FramesDue(2.5 * f, f, 4, backlog), 2);
    EXPECT_EQ(FramesDue(0.5 * f, f, 4, backlog), 1);   // the half left over counts
    EXPECT_EQ(FramesDue(2.0, f, 4, backlog), 4);       // a long stall: a few frames, the rest dropped
    EXPECT_EQ(FramesDue(0.5 * f, f, 4, backlog), 0);
    // Over many shown frames the game keeps the wall clock's pace.
    backlog = 0.0;
    int total = 0;
    for (int i = 0; i < 600; ++i) total += FramesDue(i % 2 ? 0.012 : 0.0213, f, 4, backlog);
    EXPECT_NEAR(total, static_cast<int>(std::round(300 * (0.012 + 0.0213) / f)), 1);
}

// At 3x each frame the clock asks for runs three times over; the speed the game keeps is read
// within 1..3.
TEST(DesktopFramePacing, AFasterGameRunsMoreFramesAShownFrame) {
    int kept = 1;
    Application::SetGameSpeedAccess([&] { return kept; }, {});
    const int cases[][3] = {{1, 2, 2}, {2, 2, 4}, {3, 1, 3}, {3, 0, 0}, {3, 4, 12}, {9, 1, 3}, {0, 1, 1}};
    for (const auto& [speed, due, run] : cases) {
        kept = speed;
        EXPECT_EQ(GameFramesToRun(due), run) << speed << "x, " << due << " due";
    }
    Application::SetGameSpeedAccess({}, {});
    EXPECT_EQ(GameFramesToRun(2), 2);
}

// ---- Events

TEST(DesktopKeyNames, MapsSdlKeysToTheGameNames) {
    for (auto [key, name] : {std::pair{SDLK_a, "a"}, {SDLK_z, "z"}, {SDLK_0, "0"}, {SDLK_9, "9"}, {SDLK_KP_7, "7"},
                             {SDLK_KP_0, "0"}, {SDLK_SPACE, "space"}, {SDLK_ESCAPE, "escape"}, {SDLK_RETURN, "enter"},
                             {SDLK_KP_ENTER, "enter"}, {SDLK_UP, "up"}, {SDLK_DOWN, "down"}, {SDLK_LEFT, "left"},
                             {SDLK_RIGHT, "right"}, {SDLK_PAGEUP, "pageup"}, {SDLK_PAGEDOWN, "pagedown"},
                             {SDLK_HOME, "home"}, {SDLK_END, "end"}, {SDLK_F11, ""}, {SDLK_LSHIFT, ""}, {SDLK_TAB, ""}}) {
        EXPECT_EQ(KeyNameFor(key), name) << key;
        if (*name) {
            EXPECT_TRUE(Input::IsKeyName(name)) << name;
        }
    }
}

class DesktopEventsTest : public ::testing::Test, public EngineFixture {
protected:
    DesktopEventsTest() { events.SetGeometry({640, 360}, {1280, 720}); }
    ~DesktopEventsTest() override {
        Screen::SetPointerHandler({});
        Application::ClearQuit();
    }
    void Key(SDL_Keycode key, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.type = e.type;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        events.Handle(e);
    }
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        events.Handle(e);
    }
    void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        events.Handle(e);
    }
    void ControllerButton(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = button;
        events.Handle(e);
    }
    void ControllerAxis(Uint8 axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = axis;
        e.caxis.value = value;
        events.Handle(e);
    }

    DesktopEvents events;  // before Input, as the face makes them
    Input input;
};

TEST_F(DesktopEventsTest, KeysBecomeTheGameKeysInTheSameFrame) {
    int fullscreen = 0;
    events.onToggleFullscreen = [&] { ++fullscreen; };
    Key(SDLK_w, true);
    frames(1);
    EXPECT_TRUE(Input::GetKeyDown("w"));
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    Key(SDLK_w, true, true);  // held down: the repeats change nothing
    Key(SDLK_LSHIFT, true);
    Key(SDLK_F11, true);
    frames(1);
    EXPECT_FALSE(Input::GetKeyDown("w"));
    EXPECT_TRUE(Input::GetKey("w"));
    EXPECT_EQ(fullscreen, 1);
    Key(SDLK_w, false);
    frames(1);
    EXPECT_TRUE(Input::GetKeyUp("w"));
    EXPECT_FALSE(Input::GetKey("w"));
}

TEST_F(DesktopEventsTest, LosingTheWindowLetsGoOfHeldKeysAndTheMouse) {
    Key(SDLK_LEFT, true);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    frames(1);
    EXPECT_FALSE(Input::GetKey("left"));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Key(SDLK_LEFT, false);  // the release that comes late changes nothing
    frames(1);
    EXPECT_FALSE(Input::GetKeyUp("left"));
    EXPECT_EQ(Input::touchCount(), 0);
}

// Losing the keyboard and being minimised both tell the game; only the keyboard's return tells it
// the focus is back (a restored window does not have it yet).
TEST_F(DesktopEventsTest, TheWindowsFocusAndMinimisingReachTheGame) {
    AddRecorder(make("Listener"), journal, "game");
    journal.clear();
    for (Uint8 event : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
                        SDL_WINDOWEVENT_FOCUS_GAINED})
        Window(event);
    EXPECT_EQ(journal, (std::vector<std::string>{"game:FocusLost", "game:FocusLost", "game:FocusGained"}));
}

// SDL's stick is y down from -32768 to 32767; the game's is y up from -1 to 1.
TEST_F(DesktopEventsTest, AControllersStickAndButtonsBecomeThePadsInTheSameFrame) {
    ControllerAxis(SDL_CONTROLLER_AXIS_LEFTX, 16384);
    ControllerAxis(SDL_CONTROLLER_AXIS_LEFTY, -16384);
    ControllerAxis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);  // not the walking stick
    ControllerButton(SDL_CONTROLLER_BUTTON_A, true);
    ControllerButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    ControllerButton(SDL_CONTROLLER_BUTTON_GUIDE, true);
    frames(1);
    const Gamepad& pad = Input::pad();
    EXPECT_TRUE(pad.connected());
    EXPECT_NEAR(pad.stick().x, 0.5f, 1e-4f);
    EXPECT_NEAR(pad.stick().y, 0.5f, 1e-4f);
    EXPECT_TRUE(pad.GetButtonDown(PadButton::A));
    EXPECT_TRUE(pad.GetButtonDown(PadButton::DpadDown));
    ControllerButton(SDL_CONTROLLER_BUTTON_A, false);
    ControllerAxis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    frames(1);
    EXPECT_TRUE(pad.GetButtonUp(PadButton::A));
    EXPECT_NEAR(pad.stick().x, -glm::normalize(Vec2(1, 0.5f)).x, 1e-4f) << "never longer than 1";
    Window(SDL_WINDOWEVENT_FOCUS_LOST);  // the window stops hearing the controller
    frames(1);
    EXPECT_TRUE(pad.GetButtonUp(PadButton::DpadDown));
    EXPECT_EQ(pad.stick(), Vec2(0.0f));
}

TEST_F(DesktopEventsTest, TheMouseIsFingerZeroInDrawablePixelsFromTheBottomLeft) {
    Mouse(SDL_MOUSEMOTION, 5, 5);  // no button: no touch
    frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
    frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, Vec2(201, 619));  // the window is half the drawable's size
    Mouse(SDL_MOUSEMOTION, 110, 50);
    frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(20, 0));
    Mouse(SDL_MOUSEBUTTONUP, 110, 50);
    frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(DesktopEventsTest, APressTheUiClaimsNeverReachesTheGame) {
    std::vector<std::pair<TouchPhase, Vec2>> seen;
    Screen::SetPointerHandler([&](const PointerEvent& e) {
        seen.emplace_back(e.phase, e.position);
        return e.phase == TouchPhase::Began && e.position.x < 640;  // the UI sits on the left half
    });
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    Mouse(SDL_MOUSEMOTION, 500, 100);  // dragged over to the game's side: still the UI's
    Mouse(SDL_MOUSEBUTTONUP, 500, 100);
    frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].first, TouchPhase::Ended);

    Mouse(SDL_MOUSEBUTTONDOWN, 500, 100);  // the game's side
    Mouse(SDL_MOUSEMOTION, 100, 100);
    frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(201, 519));
    EXPECT_EQ(seen.size(), 5u);  // the UI saw them too
}

TEST_F(DesktopEventsTest, TouchScreenFingersFollowTheMouseInNumbering) {
    Input::SetMultiTouchEnabled(true);
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        events.Handle(e);
    };
    finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f);
    finger(SDL_FINGERDOWN, 78, 0.5f, 0.5f);
    SDL_Event fake{};  // the mouse SDL makes up from the touch screen is ignored
    fake.type = SDL_MOUSEBUTTONDOWN;
    fake.button.button = SDL_BUTTON_LEFT;
    fake.button.which = SDL_TOUCH_MOUSEID;
    events.Handle(fake);
    frames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(320, 540));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    finger(SDL_FINGERUP, 77, 0.25f, 0.25f);
    frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(DesktopEventsTest, ClosingTheWindowAsksTheGameToQuit) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    events.Handle(e);
    EXPECT_TRUE(Application::isQuitRequested());
    EXPECT_EQ(Application::quitStatus(), 0);
}

}  // namespace
}  // namespace qv::test
