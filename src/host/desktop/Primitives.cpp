#include "host/desktop/Primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace qv {
namespace {

constexpr float kPi = 3.14159265358979f;

// How finely round shapes are cut. Shadows are soft, so their shapes can be much coarser; the
// software rasteriser's cost follows the triangle count closely.
struct Tessellation {
    int round;         // sides of cylinders and cones
    int capsuleSides;
    int capsuleRings;  // per half sphere
    bool splitSphere;  // the icosahedron's faces split in four
};

Tessellation TessellationFor(PrimitiveDetail detail) {
    if (detail == PrimitiveDetail::Shadow) return {8, 6, 1, false};
    return {12, 10, 2, true};
}

// Adds a flat convex polygon (3 or more corners in order). `outward` points away from the
// solid; the corners are reordered if needed so the face winds counter-clockwise seen from it.
void AddFace(PrimitiveMesh& m, std::vector<Vec3> corners, const Vec3& outward) {
    Vec3 normal = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
    if (glm::dot(normal, outward) < 0.0f) {
        std::reverse(corners.begin(), corners.end());
        normal = -normal;
    }
    normal = glm::normalize(normal);
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (const Vec3& c : corners) m.vertices.push_back({c, normal});
    for (std::uint32_t i = 1; i + 1 < corners.size(); ++i) m.indices.insert(m.indices.end(), {base, base + i, base + i + 1});
}

Vec3 Centroid(const std::vector<Vec3>& corners) {
    Vec3 sum(0.0f);
    for (const Vec3& c : corners) sum += c;
    return sum / static_cast<float>(corners.size());
}

// Convex shapes centred on the origin: the face's own centre points outward.
void AddConvexFace(PrimitiveMesh& m, std::vector<Vec3> corners) {
    const Vec3 out = Centroid(corners);
    AddFace(m, std::move(corners), out);
}

Vec3 OnCircle(int i, int segments, float radius, float y) {
    i %= segments;  // the last side ends exactly where the first began
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    return {radius * std::sin(a), y, radius * std::cos(a)};
}

PrimitiveMesh Box() {
    PrimitiveMesh m;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-0.5f, 0.5f}) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            std::vector<Vec3> corners;
            for (auto [a, b] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}) {
                Vec3 p(0.0f);
                p[axis] = side;
                p[u] = a;
                p[v] = b;
                corners.push_back(p);
            }
            AddConvexFace(m, corners);
        }
    }
    return m;
}

void AddDisc(PrimitiveMesh& m, int segments, float y, float facing) {
    std::vector<Vec3> rim;
    for (int i = 0; i < segments; ++i) rim.push_back(OnCircle(i, segments, 0.5f, y));
    AddFace(m, rim, Vec3(0, facing, 0));
}

PrimitiveMesh Cylinder(int n) {
    PrimitiveMesh m;
    for (int i = 0; i < n; ++i) {
        AddConvexFace(m, {OnCircle(i, n, 0.5f, -0.5f), OnCircle(i + 1, n, 0.5f, -0.5f), OnCircle(i + 1, n, 0.5f, 0.5f),
                          OnCircle(i, n, 0.5f, 0.5f)});
    }
    AddDisc(m, n, 0.5f, 1.0f);
    AddDisc(m, n, -0.5f, -1.0f);
    return m;
}

PrimitiveMesh Cone(int n) {
    PrimitiveMesh m;
    const Vec3 tip(0.0f, 0.5f, 0.0f);
    for (int i = 0; i < n; ++i) {
        const Vec3 a = OnCircle(i, n, 0.5f, -0.5f), b = OnCircle(i + 1, n, 0.5f, -0.5f);
        // Outward is away from the axis, whatever the slope.
        AddFace(m, {a, b, tip}, Vec3(a.x + b.x, 0.0f, a.z + b.z));
    }
    AddDisc(m, n, -0.5f, -1.0f);
    return m;
}

// An icosahedron split once: 80 faces, round enough and nicely faceted (20 unsplit).
PrimitiveMesh Sphere(bool split) {
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vec3> v{{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                        {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    const std::vector<std::array<int, 3>> faces{{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11},
                                                {1, 5, 9}, {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                                {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8}, {3, 8, 9},
                                                {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    for (Vec3& p : v) p = glm::normalize(p) * 0.5f;
    auto mid = [](const Vec3& a, const Vec3& b) { return glm::normalize(a + b) * 0.5f; };
    PrimitiveMesh m;
    for (auto [a, b, c] : faces) {
        if (!split) {
            AddConvexFace(m, {v[a], v[b], v[c]});
            continue;
        }
        const Vec3 ab = mid(v[a], v[b]), bc = mid(v[b], v[c]), ca = mid(v[c], v[a]);
        AddConvexFace(m, {v[a], ab, ca});
        AddConvexFace(m, {v[b], bc, ab});
        AddConvexFace(m, {v[c], ca, bc});
        AddConvexFace(m, {ab, bc, ca});
    }
    return m;
}

// A point of a half sphere of radius 0.5 centred at (0, centreY, 0); ring 0 is its equator.
Vec3 CapsulePoint(const Tessellation& t, int side, int ring, float centreY, float up) {
    const float lat = (kPi / 2.0f) * static_cast<float>(ring) / static_cast<float>(t.capsuleRings);
    const float radius = 0.5f * std::cos(lat);
    return OnCircle(side, t.capsuleSides, radius, centreY + up * 0.5f * std::sin(lat));
}

PrimitiveMesh Capsule(const Tessellation& t) {
    PrimitiveMesh m;
    for (int i = 0; i < t.capsuleSides; ++i) {
        AddConvexFace(m, {CapsulePoint(t, i, 0, -0.5f, -1), CapsulePoint(t, i + 1, 0, -0.5f, -1),
                          CapsulePoint(t, i + 1, 0, 0.5f, 1), CapsulePoint(t, i, 0, 0.5f, 1)});
        for (float up : {1.0f, -1.0f}) {
            const float centre = 0.5f * up;
            for (int r = 0; r < t.capsuleRings; ++r) {
                const Vec3 a = CapsulePoint(t, i, r, centre, up), b = CapsulePoint(t, i + 1, r, centre, up);
                const Vec3 c = CapsulePoint(t, i + 1, r + 1, centre, up), d = CapsulePoint(t, i, r + 1, centre, up);
                std::vector<Vec3> corners{a, b, c};
                if (r + 1 < t.capsuleRings) corners.push_back(d);  // the top ring closes in one point
                AddFace(m, corners, Centroid(corners) - Vec3(0, centre, 0));
            }
        }
    }
    return m;
}

PrimitiveMesh Plane() {
    PrimitiveMesh m;
    AddFace(m, {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}}, Vec3(0, 1, 0));
    return m;
}

}  // namespace

PrimitiveMesh BuildPrimitive(PrimitiveShape shape, PrimitiveDetail detail) {
    const Tessellation t = TessellationFor(detail);
    switch (shape) {
        case PrimitiveShape::Box: return Box();
        case PrimitiveShape::Cylinder: return Cylinder(t.round);
        case PrimitiveShape::Cone: return Cone(t.round);
        case PrimitiveShape::Sphere: return Sphere(t.splitSphere);
        case PrimitiveShape::Capsule: return Capsule(t);
        case PrimitiveShape::Plane: return Plane();
    }
    return Box();
}

}  // namespace qv
