#pragma once
// The unit shapes meshes are composed of (sizes in MeshRenderer.h), built once as flat-shaded
// triangle lists: every face has its own vertices and normal, which gives the faceted low-poly
// look and keeps each shape a single instanced draw.
#include <cstdint>
#include <vector>

#include "host/core/Math.h"
#include "host/render/MeshRenderer.h"

namespace qv {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

struct PrimitiveMesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, wound counter-clockwise seen from outside
};

enum class PrimitiveDetail { Full, Shadow };

PrimitiveMesh BuildPrimitive(PrimitiveShape shape, PrimitiveDetail detail = PrimitiveDetail::Full);

}  // namespace qv
