#pragma once
// The desktop's 3D view: in the frame's render phase it draws every active MeshRenderer from
// the main camera under the scene's light (with soft shadows), then the UI's draw list on top,
// and hands the frame to the face to show. Needs a current OpenGL 3.3 context.
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "host/core/Engine.h"
#include "host/core/Math.h"
#include "host/desktop/GlProgram.h"
#include "host/desktop/GpuShape.h"
#include "host/desktop/SceneBatch.h"
#include "host/desktop/ShadowFit.h"
#include "host/desktop/UiPass.h"

namespace qv {

class Camera;
class Frustum;

class Renderer final : public EngineSystem {
public:
    static constexpr int kShadowMapSize = 2048;

    // Registers with the current engine.
    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void SetDrawableSize(glm::ivec2 pixels) { size_ = glm::max(pixels, glm::ivec2(1)); }
    glm::ivec2 drawableSize() const { return size_; }
    // Called after each frame drawn in the render phase: the face swaps the window's buffers.
    void SetPresent(std::function<void()> present) { present_ = std::move(present); }
    // Off for the game frames a catching-up face runs without showing.
    void SetDrawing(bool drawing) { drawing_ = drawing; }

    void Render() override;
    // Draws the current scene and UI into the back buffer, showing nothing.
    void Draw();
    // The back buffer as RGBA rows from the top.
    std::vector<std::uint8_t> ReadPixels() const;
    // Draws the frame and writes it as a PNG; throws std::runtime_error when it cannot.
    void Screenshot(const std::filesystem::path& file);

    struct Stats {
        std::size_t parts = 0;       // gathered from the scene
        std::size_t drawnParts = 0;  // of them, in the camera's view
        int drawCalls = 0;
        bool shadows = false;
    };
    const Stats& stats() const { return stats_; }
    const UiPass& ui() const { return ui_; }

private:
    void DrawScene(const Camera& camera);
    void DrawShadows(const ShadowView& view);
    void DrawParts();
    void DrawUi();
    void Upload(const Frustum& view, bool castersOnly);

    glm::ivec2 size_{1280, 720};
    std::function<void()> present_;
    bool drawing_ = true;
    GlProgram scene_;
    GlProgram depth_;
    std::array<std::unique_ptr<GpuShape>, kPrimitiveShapeCount> shapes_;
    GLuint shadowMap_ = 0, shadowTarget_ = 0;
    UiPass ui_;
    SceneBatch batch_;
    std::array<std::vector<PartInstance>, kPrimitiveShapeCount> visible_;  // per shape, this pass
    std::array<std::size_t, kPrimitiveShapeCount> visibleOpaque_{};
    Stats stats_;
};

}  // namespace qv
