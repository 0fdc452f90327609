#pragma once
// One unit shape on the GPU with a buffer of per-part instances, drawn in one instanced call:
// the full mesh for the lit view, and a coarser one, positions only, for the shadow map.
#include <cstddef>
#include <vector>

#include <epoxy/gl.h>

#include "host/desktop/Primitives.h"
#include "host/desktop/SceneBatch.h"

namespace qv {

class GpuShape {
public:
    explicit GpuShape(PrimitiveShape shape);
    ~GpuShape();
    GpuShape(const GpuShape&) = delete;
    GpuShape& operator=(const GpuShape&) = delete;

    void Upload(const std::vector<PartInstance>& instances);
    // Instances [first, first + count) of the last upload.
    void Draw(std::size_t first, std::size_t count) const;
    // The first `count` instances of the last upload, as the shadow map takes them.
    void DrawShadow(std::size_t count) const;

private:
    struct Mesh {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
    };
    Mesh Make(const PrimitiveMesh& mesh, bool normals, const std::vector<std::uint32_t>& indices) const;
    void PointInstancesAt(std::size_t first) const;
    static void Free(Mesh& mesh);

    GLuint instances_ = 0;
    std::size_t capacity_ = 0;
    Mesh lit_, shadow_;
};

}  // namespace qv
