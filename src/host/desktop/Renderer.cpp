/*
 * Draws one frame into the window's back buffer: a depth pass from the sun, then the scene from
 * the main camera, then the UI on top. Render is the engine's entry and the step that presents;
 * Draw does the work, and Screenshot calls it directly. DrawScene gathers the parts into batch_
 * once, then each pass culls them with its own frustum through Upload. The passes share visible_
 * and the shapes' uploaded instances, so an Upload must come right before the draws that use it.
 * Each pass also sets the GL state it needs, and the culling, blending and depth writes it changes
 * are put back for the next.
 */
#include "host/desktop/Renderer.h"

#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "host/desktop/Frustum.h"
#include "host/desktop/Png.h"
#include "host/desktop/Screen.h"
#include "host/desktop/Shaders.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"

namespace qv {
namespace {

// Also caps the depth range the shadow map has to cover, so its texels are spent near the camera.
constexpr float kShadowDistance = 40.0f;  // shadows are drawn this far from the camera
constexpr float kShadowReach = 60.0f;      // casters this far toward the sun still count
const glm::vec4 kNoCameraColor{0.08f, 0.09f, 0.11f, 1.0f};

// The values here light a scene that has no Light.
struct Sun {
    Vec3 direction{0.35f, -0.8f, 0.45f};
    Vec3 light{1.0f, 0.96f, 0.88f};
    Vec3 sky{0.5f, 0.53f, 0.6f};
    bool shadows = true;
    float shadowStrength = 0.75f;
};

// A strength of zero or less turns shadows off altogether, so the depth pass is skipped instead of
// drawn with no effect.
Sun SunOf(const Light* light) {
    Sun s;
    if (light) {
        s.direction = light->direction();
        s.light = Vec3(light->color) * light->intensity;
        s.sky = Vec3(light->ambientColor);
        s.shadows = light->shadows && light->shadowStrength > 0.0f;
        s.shadowStrength = glm::clamp(light->shadowStrength, 0.0f, 1.0f);
    }
    // The default direction is about 0.98 long and a Light's may be any length, while the shader
    // and the shadow fit are handed a unit vector. A zero vector cannot be normalised.
    s.direction = glm::normalize(s.direction);
    return s;
}

// Expects the program to be in use already. A null shadow still sets every uniform, with an
// identity matrix and no offset, so nothing stays behind from an earlier frame.
void SetLighting(GlProgram& p, const Camera& camera, const glm::mat4& viewProjection, const Sun& sun,
                 const ShadowView* shadow) {
    p.Set("uViewProjection", viewProjection);
    p.Set("uEye", camera.transform().position());
    p.Set("uToLight", -sun.direction);
    p.Set("uSun", sun.light);
    p.Set("uSky", sun.sky);
    p.Set("uGround", sun.sky * 0.7f);  // the ground bounces less than the sky gives
    p.Set("uShadows", shadow ? 1 : 0);
    p.Set("uShadowStrength", sun.shadowStrength);
    p.Set("uShadowViewProjection", shadow ? shadow->viewProjection : glm::mat4(1.0f));
    p.Set("uShadowTexel", Vec2(1.0f / Renderer::kShadowMapSize));
    // One and a half shadow texels, measured in world units, so the offset grows and shrinks with
    // the area the map covers.
    p.Set("uNormalOffset", shadow ? shadow->texelWorldSize * 1.5f : 0.0f);
    // Far things fade into the sky colour over the last part of the view.
    p.Set("uFogColor", Vec3(camera.backgroundColor));
    // With a far clip of 100 the fog starts at 60 and is complete at 100, where geometry is cut
    // off.
    p.Set("uFog", Vec2(camera.farClip * 0.6f, camera.farClip));
}

// The compare mode makes a lookup return the result of a depth test instead of the stored depth,
// and linear filtering lets the hardware blend neighbouring results. Clamping keeps lookups past
// the border from wrapping to the opposite side.
GLuint MakeShadowMap(int size) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

}  // namespace

Renderer::Renderer()
    : scene_(shaders::kSceneVertex, shaders::kSceneFragment, "scene"),
      depth_(shaders::kShadowVertex, shaders::kShadowFragment, "shadow") {
    // Shapes are indexed by their enum value here and in every per-shape array, so the values must
    // run from 0 without gaps.
    for (int s = 0; s < kPrimitiveShapeCount; ++s)
        shapes_[static_cast<std::size_t>(s)] = std::make_unique<GpuShape>(static_cast<PrimitiveShape>(s));
    shadowMap_ = MakeShadowMap(kShadowMapSize);
    glGenFramebuffers(1, &shadowTarget_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    // The target has depth only, so no colour buffer may be named for drawing or reading.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A constructor that throws gets no destructor call, so the two raw GL names are freed by
    // hand; the other members clean up after themselves.
    if (!complete) {
        glDeleteFramebuffers(1, &shadowTarget_);
        glDeleteTextures(1, &shadowMap_);
        throw std::runtime_error("the shadow map's framebuffer is not complete");
    }
    // Registering comes last, so a failed construction never leaves the engine holding a dead
    // pointer.
    Engine::current().AddSystem(this);
}

Renderer::~Renderer() {
    // The engine may already be gone at shutdown.
    if (Engine::exists()) Engine::current().RemoveSystem(this);
    glDeleteFramebuffers(1, &shadowTarget_);
    glDeleteTextures(1, &shadowMap_);
}

void Renderer::Render() {
    // Skips presenting too, so the window keeps its last picture and stats_ the numbers of the
    // last drawn frame.
    if (!drawing_) return;
    Draw();
    if (present_) present_();
}

void Renderer::Draw() {
    stats_ = {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size_.x, size_.y);
    if (const Camera* camera = Camera::main()) {
        DrawScene(*camera);
    } else {
        glClearColor(kNoCameraColor.r, kNoCameraColor.g, kNoCameraColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    DrawUi();
}

void Renderer::DrawScene(const Camera& camera) {
    // SetDrawableSize keeps both sides at 1 or more, so a minimised window cannot divide by zero.
    const float aspect = static_cast<float>(size_.x) / static_cast<float>(size_.y);
    const glm::mat4 view = camera.viewMatrix();
    const glm::mat4 viewProjection = camera.projectionMatrix(aspect) * view;
    batch_.Collect(Engine::current(), camera.transform().position());
    stats_.parts = batch_.partCount();
    std::size_t casters = 0;
    for (int s = 0; s < kPrimitiveShapeCount; ++s) casters += batch_.batch(static_cast<PrimitiveShape>(s)).casters;

    const Sun sun = SunOf(Light::main());
    ShadowView shadow;
    const bool shadows = sun.shadows && casters > 0;
    if (shadows) {
        // A far clip of 500 is cut to 40, one of 25 stays 25. The max below keeps the far plane
        // beyond the near one: a near clip of 50 gives 51.
        const float reach = std::min(camera.farClip, kShadowDistance);
        const glm::mat4 near = glm::perspective(glm::radians(camera.fieldOfView), aspect, camera.nearClip,
                                                std::max(reach, camera.nearClip + 1.0f));
        shadow = FitShadow(near * view, sun.direction, kShadowMapSize, kShadowReach);
        DrawShadows(shadow);
        stats_.shadows = true;
    }

    // Must follow DrawShadows, which left only casters in visible_ and on the GPU.
    Upload(Frustum(viewProjection), false);
    // The shadow pass leaves its own framebuffer and square viewport bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size_.x, size_.y);
    glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene_.Use();
    SetLighting(scene_, camera, viewProjection, sun, shadows ? &shadow : nullptr);
    // The sampler reads texture unit 1; unit 0 is made active again afterwards so later binds
    // don't replace the shadow map.
    scene_.Set("uShadowMap", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glActiveTexture(GL_TEXTURE0);
    DrawParts();
}

void Renderer::DrawShadows(const ShadowView& view) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The far side of each solid goes into the map, so lit faces never shadow themselves.
    // The light's view does not mirror: outward faces wind counter-clockwise there.
    glFrontFace(GL_CCW);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths slightly away from the sun, more on steep slopes, against speckled
    // self-shadowing.
    glPolygonOffset(1.0f, 2.0f);
    depth_.Use();
    depth_.Set("uShadowViewProjection", view.viewProjection);
    Upload(Frustum(view.viewProjection), true);
    for (int s = 0; s < kPrimitiveShapeCount; ++s) {
        const bool plane = static_cast<PrimitiveShape>(s) == PrimitiveShape::Plane;
        // A plane is a single face with no far side, so culling would drop its shadow whenever it
        // faces the sun.
        plane ? glDisable(GL_CULL_FACE) : glEnable(GL_CULL_FACE);
        const std::size_t n = visible_[static_cast<std::size_t>(s)].size();
        shapes_[static_cast<std::size_t>(s)]->DrawShadow(n);
        stats_.drawCalls += n > 0;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
}

void Renderer::DrawParts() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The camera's view mirrors Z, so faces wound counter-clockwise in the world show clockwise.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // Runs one draw over every shape with the culling that shape needs. It is used twice, since
    // all shapes' opaque parts must be down before the first see-through one.
    auto each = [&](auto draw) {
        for (std::size_t s = 0; s < shapes_.size(); ++s) {
            const bool plane = static_cast<PrimitiveShape>(s) == PrimitiveShape::Plane;
            plane ? glDisable(GL_CULL_FACE) : glEnable(GL_CULL_FACE);
            scene_.Set("uTwoSided", plane ? 1 : 0);
            draw(*shapes_[s], visibleOpaque_[s], visible_[s].size());
        }
    };
    each([&](const GpuShape& shape, std::size_t opaque, std::size_t) {
        shape.Draw(0, opaque);
        stats_.drawCalls += opaque > 0;
    });
    // See-through parts last, over the opaque ones, without hiding each other.
    glEnable(GL_BLEND);
    // Alpha is blended apart from colour so the buffer stays opaque: a part at 0.5 over 1 gives
    // 0.5 + 1 * 0.5 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    each([&](const GpuShape& shape, std::size_t opaque, std::size_t all) {
        shape.Draw(opaque, all - opaque);
        stats_.drawCalls += all > opaque;
    });
    // glClear obeys the depth mask, so leaving it off would stop the next depth clear from
    // working.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

// Sends each shape the parts `view` sees: for the shadow map the casters, else every part
// (opaque first, as DrawParts expects).
void Renderer::Upload(const Frustum& view, bool castersOnly) {
    for (std::size_t s = 0; s < shapes_.size(); ++s) {
        const auto shape = static_cast<PrimitiveShape>(s);
        const ShapeBatch& b = batch_.batch(shape);
        std::vector<PartInstance>& out = visible_[s];
        out.clear();
        // The ranges follow the order SceneBatch::Finish lays down. With 4 casters, 7 opaque and
        // 10 in all, the shadow pass tests 0 to 3, the camera pass 0 to 6 and then 7 to 9.
        visibleOpaque_[s] = AppendVisible(b.instances, 0, castersOnly ? b.casters : b.opaque, shape, view, out);
        if (!castersOnly) AppendVisible(b.instances, b.opaque, b.instances.size(), shape, view, out);
        shapes_[s]->Upload(out);
        if (!castersOnly) stats_.drawnParts += out.size();
    }
}

void Renderer::DrawUi() {
    const auto& provider = Screen::uiProvider();
    if (!provider) return;
    const Vec2 screen(size_);
    ui_.Draw(provider(screen), screen);
    stats_.drawCalls += ui_.drawCalls();
}

// Call it after Draw and before the buffers are swapped, since a swap leaves the back buffer's
// contents undefined.
std::vector<std::uint8_t> Renderer::ReadPixels() const {
    const auto w = static_cast<std::size_t>(size_.x), h = static_cast<std::size_t>(size_.y);
    std::vector<std::uint8_t> bottomUp(w * h * 4), topDown(w * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL returns the bottom row first: at a height of 720, output row 0 is copied from row 719.
    for (std::size_t y = 0; y < h; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * w * 4), w * 4,
                    topDown.begin() + static_cast<std::ptrdiff_t>(y * w * 4));
    for (std::size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;  // what shows is opaque
    return topDown;
}

// Calls Draw rather than Render, so it works while drawing is switched off and never presents.
void Renderer::Screenshot(const std::filesystem::path& file) {
    Draw();
    WritePng(file, size_.x, size_.y, ReadPixels());
}

}  // namespace qv
