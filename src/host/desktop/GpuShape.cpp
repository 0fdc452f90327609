/*
 * Builds a lit and a shadow mesh for one shape, each with its own vertex array, both reading
 * per-part data from a single shared instance buffer. Upload replaces that buffer's contents, and
 * the draws then take ranges of it, so it has to come before them. Between calls both vertex
 * arrays point at instance 0; Draw moves the lit one for a later range and puts it back.
 */
#include "host/desktop/GpuShape.h"

#include <cstdint>

namespace qv {
namespace {

const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes)); }

// The same triangles with every corner pointing at the first vertex of its position: without
// normals, faces can share their corners, and the rasteriser then shades each corner once.
std::vector<std::uint32_t> SharedCorners(const PrimitiveMesh& mesh) {
    // first[i] is the lowest index whose position matches vertex i. With positions A, B, A it
    // becomes 0, 1, 0, so a triangle index of 2 is rewritten to 0. The vertices stay in the
    // buffer; the repeated ones are just no longer referenced. The pairwise search costs quadratic
    // time, paid once per shape.
    std::vector<std::uint32_t> first(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        first[i] = static_cast<std::uint32_t>(i);
        for (std::size_t j = 0; j < i; ++j) {
            if (glm::distance(mesh.vertices[j].position, mesh.vertices[i].position) < 1e-6f) {
                first[i] = first[j];
                break;
            }
        }
    }
    std::vector<std::uint32_t> out;
    out.reserve(mesh.indices.size());
    for (std::uint32_t index : mesh.indices) out.push_back(first[index]);
    return out;
}

}  // namespace

GpuShape::GpuShape(PrimitiveShape shape) {
    // Must exist before Make runs, since Make ties each vertex array to this buffer through
    // PointInstancesAt.
    glGenBuffers(1, &instances_);
    const PrimitiveMesh lit = BuildPrimitive(shape, PrimitiveDetail::Full);
    const PrimitiveMesh shadow = BuildPrimitive(shape, PrimitiveDetail::Shadow);
    // The lit mesh keeps its own indices: corners at one position may need different normals.
    lit_ = Make(lit, true, lit.indices);
    shadow_ = Make(shadow, false, SharedCorners(shadow));
}

GpuShape::~GpuShape() {
    Free(lit_);
    Free(shadow_);
    glDeleteBuffers(1, &instances_);
}

void GpuShape::Free(Mesh& mesh) {
    glDeleteBuffers(1, &mesh.indices);
    glDeleteBuffers(1, &mesh.vertices);
    glDeleteVertexArrays(1, &mesh.vao);
}

GpuShape::Mesh GpuShape::Make(const PrimitiveMesh& mesh, bool normals, const std::vector<std::uint32_t>& indices) const {
    Mesh m;
    m.indexCount = static_cast<GLsizei>(indices.size());
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vertices);
    glGenBuffers(1, &m.indices);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, position)));
    if (normals) {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, normal)));
    }
    // The element buffer binding is stored in the bound vertex array, so this must happen before
    // that array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    for (GLuint loc = 2; loc <= 9; ++loc) {
        glEnableVertexAttribArray(loc);
        // Divisor 1 advances these once per instance instead of once per vertex.
        glVertexAttribDivisor(loc, 1);
    }
    PointInstancesAt(0);
    glBindVertexArray(0);
    return m;
}

// In the bound vertex array: locations 2..5 the model matrix's columns, 6 the colour, 7..9 the
// normal matrix's columns.
void GpuShape::PointInstancesAt(std::size_t first) const {
    const std::size_t base = first * sizeof(PartInstance);
    constexpr GLsizei stride = sizeof(PartInstance);
    // glVertexAttribPointer captures the buffer bound at the time of the call, so the instance
    // buffer must be bound first.
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(PartInstance, model) + c * 16));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(PartInstance, color)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(PartInstance, normal) + c * 12));
}

void GpuShape::Upload(const std::vector<PartInstance>& instances) {
    // An empty list leaves the previous contents in place; the caller's count of 0 is what stops
    // them being drawn.
    if (instances.empty()) return;
    const auto bytes = static_cast<GLsizeiptr>(instances.size() * sizeof(PartInstance));
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // Grows to double the need and never shrinks: 10 instances reserve 20, 15 still fit, and 21
    // raise it to 42.
    if (instances.size() > capacity_) capacity_ = instances.size() * 2;
    // Fresh storage each time (orphaning), so the driver need not wait for the last draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(PartInstance)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
}

void GpuShape::Draw(std::size_t first, std::size_t count) const {
    if (count == 0) return;
    glBindVertexArray(lit_.vao);
    // OpenGL 3.3 instanced draws have no base instance, so a later range is reached by shifting
    // the attribute pointers to `first`.
    if (first != 0) PointInstancesAt(first);
    glDrawElementsInstanced(GL_TRIANGLES, lit_.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    // DrawShadow and draws from 0 don't set pointers themselves, so the offset must not outlast
    // this call.
    if (first != 0) PointInstancesAt(0);
    glBindVertexArray(0);
}

void GpuShape::DrawShadow(std::size_t count) const {
    if (count == 0) return;
    glBindVertexArray(shadow_.vao);
    glDrawElementsInstanced(GL_TRIANGLES, shadow_.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    glBindVertexArray(0);
}

}  // namespace qv
