#pragma once
// The frame's parts, gathered from every active MeshRenderer and sorted by shape so each shape
// is one instanced draw. Built on the CPU from the current transforms (and the Animator's
// state, for posed parts); knows nothing of OpenGL.
#include <array>
#include <cstddef>
#include <vector>

#include "host/core/Math.h"
#include "host/render/MeshRenderer.h"

namespace qv {

class Engine;

// One part as the GPU takes it, tightly packed.
struct PartInstance {
    glm::mat4 model;   // unit shape -> world
    glm::vec4 color;
    glm::mat3 normal;  // model -> world normals, unnormalised
};
static_assert(sizeof(PartInstance) == 29 * sizeof(float));

struct ShapeBatch {
    // [0, casters) cast shadows, [0, opaque) are opaque, [opaque, size) are see-through.
    // Opaque parts come nearest first (by their far side, so big ground pieces go last), which
    // lets the depth test skip shading what they hide; see-through parts come farthest first.
    std::vector<PartInstance> instances;
    std::size_t casters = 0;
    std::size_t opaque = 0;
};

class SceneBatch {
public:
    // Gathers every active MeshRenderer of the engine; `eye` orders the see-through parts.
    void Collect(const Engine& engine, const Vec3& eye);
    void Add(const MeshRenderer& renderer, const Vec3& eye);
    void Clear();
    void Finish();  // after the last Add: joins the groups into the batches

    const ShapeBatch& batch(PrimitiveShape shape) const { return batches_[static_cast<std::size_t>(shape)]; }
    std::size_t partCount() const;

private:
    struct Keyed {
        float key;
        PartInstance instance;
    };
    struct Groups {
        std::vector<Keyed> casters, others, seeThrough;
    };
    void Place(PrimitiveShape shape, const glm::mat4& model, const glm::vec4& color, bool castShadows, const Vec3& eye);

    std::array<Groups, kPrimitiveShapeCount> groups_;
    std::array<ShapeBatch, kPrimitiveShapeCount> batches_;
};

// The matrix that turns normals with `model` (keeps its direction for singular ones).
glm::mat3 NormalMatrix(const glm::mat4& model);
// A sphere around the unit shape as `model` places it, centred on its position.
float BoundingRadius(PrimitiveShape shape, const glm::mat4& model);

}  // namespace qv
