#include "host/navigation/NavGround.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "DetourAlloc.h"
#include "DetourNavMesh.h"
#include "DetourNavMeshBuilder.h"
#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "host/navigation/Navigation.h"
#include "Recast.h"

namespace qv {

BoxCorners NavBox::WorldCorners() const {
    BoxCorners out;
    for (int k = 0; k < 8; ++k) {
        const Vec3 sign((k & 1) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f, (k & 4) ? 0.5f : -0.5f);
        out[k] = transform().TransformPoint(center + size * sign);
    }
    return out;
}

void NavBox::OnEnable() {
    if (NavigationWorld* world = NavigationWorld::find()) world->RequestRebuild();
}

void NavBox::OnDisable() {
    if (NavigationWorld* world = NavigationWorld::find()) world->RequestRebuild();
}

void NavGround::Describe(ClassInfo<NavGround>& c) {
    RegisterEnum<NavArea>({{"Open", NavArea::Open}, {"Restricted", NavArea::Restricted}});
    DescribeBox(c);
    c.field("area", &NavGround::area);
}

NavBoxes CollectActiveBoxes() {
    NavBoxes boxes;
    for (Component* c : Engine::current().components()) {
        if (!c || c->isDestroying() || !c->isActiveAndEnabled()) continue;
        if (auto* g = GameObject::As<NavGround>(c)) {
            boxes.ground.push_back(g->WorldCorners());
            boxes.groundAreas.push_back(g->area);
        } else if (auto* o = GameObject::As<NavObstacle>(c)) boxes.obstacles.push_back(o->WorldCorners());
    }
    return boxes;
}

void NavTileFree::operator()(unsigned char* data) const { dtFree(data); }

namespace {

// ---- Box geometry

// The faces of a box as corner quads.
constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};

// A face's outward unit normal (zero for a face with no area). A box flat along the face's axis
// has one face for both sides: it is taken to face up.
Vec3 OutwardNormal(const BoxCorners& c, const int (&face)[4]) {
    Vec3 n = glm::cross(c[face[1]] - c[face[0]], c[face[3]] - c[face[0]]);
    if (glm::length(n) < 1e-9f) return Vec3(0.0f);
    n = glm::normalize(n);
    Vec3 boxCenter(0.0f), faceCenter(0.0f);
    for (const Vec3& p : c) boxCenter += p / 8.0f;
    for (int k : face) faceCenter += c[k] / 4.0f;
    const Vec3 out = faceCenter - boxCenter;
    if (glm::length(out) < 1e-6f) return n.y < 0.0f ? -n : n;
    return glm::dot(n, out) < 0.0f ? -n : n;
}

// The lowest point of the faces of a ground box that can be walked on.
float LowestWalkable(const BoxCorners& c, float minWalkableUp) {
    float lowest = INFINITY;
    for (const auto& face : kFaces)
        if (OutwardNormal(c, face).y >= minWalkableUp)
            for (int k : face) lowest = std::min(lowest, c[k].y);
    return lowest;
}

// Turned about the vertical only (or upside down): level top and bottom, upright sides.
bool IsUpright(const BoxCorners& c) {
    constexpr float eps = 1e-4f;
    const Vec3 alongX = c[1] - c[0], alongZ = c[4] - c[0], rise = c[2] - c[0];
    return std::abs(alongX.y) < eps && std::abs(alongZ.y) < eps && std::abs(rise.x) < eps && std::abs(rise.z) < eps;
}

// The outline of a box seen from above, as x, 0, z triples (a convex hull).
std::vector<float> Footprint(const BoxCorners& box) {
    std::vector<Vec2> pts;
    for (const Vec3& p : box) pts.emplace_back(p.x, p.z);
    std::sort(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto turn = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Vec2> hull(2 * pts.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {  // lower chain
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    for (std::size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {  // upper chain
        while (k >= lower && turn(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    hull.resize(k > 1 ? k - 1 : k);
    std::vector<float> verts;
    for (Vec2 p : hull) verts.insert(verts.end(), {p.x, 0.0f, p.y});
    return verts;
}

// Where a row at `z` crosses a convex outline from Footprint; false if it misses it.
bool RowSpan(const std::vector<float>& outline, float z, float& x0, float& x1) {
    x0 = INFINITY;
    x1 = -INFINITY;
    const std::size_t n = outline.size() / 3;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const float ax = outline[3 * j], az = outline[3 * j + 2];
        const float bx = outline[3 * i], bz = outline[3 * i + 2];
        if (z < std::min(az, bz) || z > std::max(az, bz)) continue;
        const float x = az == bz ? std::min(ax, bx) : ax + (bx - ax) * (z - az) / (bz - az);
        const float xOther = az == bz ? std::max(ax, bx) : x;
        x0 = std::min(x0, x);
        x1 = std::max(x1, xOther);
    }
    return x0 <= x1;
}

void BoxHeights(const BoxCorners& c, float& ymin, float& ymax) {
    ymin = INFINITY;
    ymax = -INFINITY;
    for (const Vec3& p : c) {
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
}

// Every ground box upright with its top at one height: the walkable surface is one plane.
bool AllOneLevel(const NavBoxes& boxes, float tolerance) {
    float first = NAN;
    for (const BoxCorners& box : boxes.ground) {
        if (!IsUpright(box)) return false;
        float ymin, ymax;
        BoxHeights(box, ymin, ymax);
        if (std::isnan(first)) first = ymax;
        if (std::abs(ymax - first) > tolerance) return false;
    }
    return true;
}

// ---- Areas

// Recast's area ids for the kinds of ground. Where two ground spans merge, Recast keeps the higher
// id: open ground wins over restricted ground it overlaps.
constexpr unsigned char kRestrictedRecastArea = 1;

unsigned char RecastArea(const NavBoxes& boxes, std::size_t ground) {
    const bool restricted = ground < boxes.groundAreas.size() && boxes.groundAreas[ground] == NavArea::Restricted;
    return restricted ? kRestrictedRecastArea : RC_WALKABLE_AREA;
}

// The polygon flags Detour's filters go by: one bit a kind of ground.
unsigned short PolygonFlags(unsigned char recastArea) {
    return static_cast<unsigned short>(NavAreaBit(recastArea == kRestrictedRecastArea ? NavArea::Restricted : NavArea::Open));
}

// ---- Recast plumbing

// Recast errors go to the log; its timers stay off.
class RecastContext final : public rcContext {
public:
    RecastContext() : rcContext(true) { enableTimer(false); }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) Log::Warning("navigation mesh: " + std::string(msg, static_cast<std::size_t>(len)));
    }
};

template <class T, void (*Free)(T*)>
struct RecastFree {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RecastFree<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield = std::unique_ptr<rcCompactHeightfield, RecastFree<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, RecastFree<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RecastFree<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, RecastFree<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Bigger grounds get coarser cells rather than an unbounded grid; taller ones coarser heights.
constexpr float kMaxCells = 4.0e6f;
constexpr float kMaxHeightCells = 8000.0f;

rcConfig MakeConfig(const NavBoxes& boxes, const NavMeshSettings& s) {
    rcConfig cfg{};
    Vec3 lo(INFINITY), hi(-INFINITY);
    for (const BoxCorners& box : boxes.ground)
        for (const Vec3& p : box) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    // Nothing below the lowest walkable face matters: leaving it out of the field spares
    // rasterizing the undersides of the ground.
    const float minWalkableUp = std::cos(glm::radians(s.maxSlope));
    lo.y = INFINITY;
    for (const BoxCorners& box : boxes.ground) lo.y = std::min(lo.y, LowestWalkable(box, minWalkableUp));
    cfg.cs = std::max(s.cellSize, std::sqrt((hi.x - lo.x) * (hi.z - lo.z) / kMaxCells));
    cfg.ch = std::max(s.cellHeight, (hi.y + s.agentHeight - lo.y) / kMaxHeightCells);
    // A border of cells round the ground, and head room above it for what stands on it.
    lo -= Vec3(2.0f * cfg.cs, 2.0f * cfg.ch, 2.0f * cfg.cs);
    hi += Vec3(2.0f * cfg.cs, s.agentHeight, 2.0f * cfg.cs);
    std::copy_n(&lo.x, 3, cfg.bmin);
    std::copy_n(&hi.x, 3, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = static_cast<int>(0.25f / (cfg.cs * cfg.cs));    // islands under 0.25 m2 go
    cfg.mergeRegionArea = static_cast<int>(20.0f / (cfg.cs * cfg.cs));  // regions under 20 m2 merge
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    return cfg;
}

// ---- Rasterizing

// An upright box fills every cell whose centre lies in its footprint with one solid span,
// which is quicker than its twelve triangles and solid all through.
bool FillColumns(rcContext& ctx, rcHeightfield& hf, const BoxCorners& box, unsigned char area, int mergeThreshold) {
    float ymin, ymax;
    BoxHeights(box, ymin, ymax);
    const float base = hf.bmin[1];
    if (ymax < base || ymin > hf.bmax[1]) return true;
    const auto smin = static_cast<int>(std::clamp(std::floor((ymin - base) / hf.ch), 0.0f, float(RC_SPAN_MAX_HEIGHT)));
    const auto smax = std::clamp(static_cast<int>(std::ceil((ymax - base) / hf.ch)), smin + 1, RC_SPAN_MAX_HEIGHT);
    const std::vector<float> outline = Footprint(box);
    if (outline.size() < 9) return true;
    // Cells whose centres lie between two coordinates, clamped to the field.
    auto cells = [&](float from, float to, float origin, int count, int& first, int& last) {
        first = std::max(0, static_cast<int>(std::ceil((from - origin) / hf.cs - 0.5f)));
        last = std::min(count - 1, static_cast<int>(std::floor((to - origin) / hf.cs - 0.5f)));
        return first <= last;
    };
    float zmin = INFINITY, zmax = -INFINITY;
    for (std::size_t i = 2; i < outline.size(); i += 3) {
        zmin = std::min(zmin, outline[i]);
        zmax = std::max(zmax, outline[i]);
    }
    int z0, z1;
    if (!cells(zmin, zmax, hf.bmin[2], hf.height, z0, z1)) return true;
    for (int z = z0; z <= z1; ++z) {
        float from, to;
        int x0, x1;
        if (!RowSpan(outline, hf.bmin[2] + (static_cast<float>(z) + 0.5f) * hf.cs, from, to)) continue;
        if (!cells(from, to, hf.bmin[0], hf.width, x0, x1)) continue;
        for (int x = x0; x <= x1; ++x)
            if (!rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax), area,
                           mergeThreshold))
                return false;
    }
    return true;
}

// A box at any other angle goes in as triangles, its upward faces walkable as `walkableArea`.
bool RasterizeFaces(rcContext& ctx, rcHeightfield& hf, const BoxCorners& c, float minWalkableUp,
                    unsigned char walkableArea, int mergeThreshold) {
    for (const auto& face : kFaces) {
        const bool walkable = OutwardNormal(c, face).y >= minWalkableUp;
        const unsigned char area = walkable ? walkableArea : RC_NULL_AREA;
        const float* v[4];
        for (int i = 0; i < 4; ++i) v[i] = &c[face[i]].x;
        if (!rcRasterizeTriangle(&ctx, v[0], v[1], v[2], area, hf, mergeThreshold)) return false;
        if (!rcRasterizeTriangle(&ctx, v[0], v[2], v[3], area, hf, mergeThreshold)) return false;
    }
    return true;
}

// `area` is the ground's Recast area, RC_NULL_AREA for an obstacle.
bool AddBox(rcContext& ctx, rcHeightfield& hf, const BoxCorners& box, unsigned char area, const NavMeshSettings& s,
            int mergeThreshold) {
    if (IsUpright(box)) return FillColumns(ctx, hf, box, area, mergeThreshold);
    // Nothing faces up more than straight up: an obstacle has no walkable face.
    const float minWalkableUp = area != RC_NULL_AREA ? std::cos(glm::radians(s.maxSlope)) : 2.0f;
    return RasterizeFaces(ctx, hf, box, minWalkableUp, area, mergeThreshold);
}

// Obstacles block their whole footprint, from an agent height below them (no head room) to
// their top: inside and on top included.
void MarkObstacles(rcContext& ctx, const NavBoxes& boxes, const NavMeshSettings& s, rcCompactHeightfield& chf) {
    for (const BoxCorners& box : boxes.obstacles) {
        float ymin, ymax;
        BoxHeights(box, ymin, ymax);
        const std::vector<float> outline = Footprint(box);
        if (outline.size() < 9) continue;
        rcMarkConvexPolyArea(&ctx, outline.data(), static_cast<int>(outline.size() / 3), ymin - s.agentHeight,
                             ymax + chf.ch, RC_NULL_AREA, chf);
    }
}

// Walkable spans, obstacles carved out and everything kept an agent radius from edges.
CompactHeightfield BuildWalkableField(rcContext& ctx, const NavBoxes& boxes, const NavMeshSettings& s, const rcConfig& cfg) {
    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return nullptr;
    // Ground first: where an obstacle's span merges with the ground's, the obstacle's area wins.
    for (std::size_t i = 0; i < boxes.ground.size(); ++i)
        if (!AddBox(ctx, *solid, boxes.ground[i], RecastArea(boxes, i), s, cfg.walkableClimb)) return nullptr;
    for (const BoxCorners& box : boxes.obstacles)
        if (!AddBox(ctx, *solid, box, RC_NULL_AREA, s, cfg.walkableClimb)) return nullptr;
    // Ledges need no filter of their own: erosion keeps agents off every edge, drops included.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactHeightfield chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return nullptr;
    MarkObstacles(ctx, boxes, s, *chf);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return nullptr;
    return chf;
}

// ---- Polygons

struct PolyMeshes {
    PolyMesh mesh;
    PolyMeshDetail detail;
};

// The detail mesh (the surface's heights inside each polygon) is left out when the ground is one
// plane: Detour then takes the polygons themselves, which lie on it.
PolyMeshes BuildPolygons(rcContext& ctx, rcCompactHeightfield& chf, const rcConfig& cfg, bool withDetail) {
    // Monotone regions: long thin polygons, but a fraction of the watershed's cost, and the
    // crowd's corridors straighten the paths anyway.
    if (!rcBuildRegionsMonotone(&ctx, chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return {};
    ContourSet contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) return {};
    PolyMeshes out{PolyMesh(rcAllocPolyMesh()), nullptr};
    if (!out.mesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *out.mesh)) return {};
    if (!withDetail) return out;
    out.detail.reset(rcAllocPolyMeshDetail());
    if (!out.detail) return {};
    if (!rcBuildPolyMeshDetail(&ctx, *out.mesh, chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *out.detail)) return {};
    return out;
}

NavTileData MakeTile(PolyMeshes& polys, const NavMeshSettings& s, const rcConfig& cfg) {
    rcPolyMesh& pm = *polys.mesh;
    for (int i = 0; i < pm.npolys; ++i) pm.flags[i] = PolygonFlags(pm.areas[i]);
    dtNavMeshCreateParams p{};
    p.verts = pm.verts;
    p.vertCount = pm.nverts;
    p.polys = pm.polys;
    p.polyAreas = pm.areas;
    p.polyFlags = pm.flags;
    p.polyCount = pm.npolys;
    p.nvp = pm.nvp;
    if (const rcPolyMeshDetail* dm = polys.detail.get()) {
        p.detailMeshes = dm->meshes;
        p.detailVerts = dm->verts;
        p.detailVertsCount = dm->nverts;
        p.detailTris = dm->tris;
        p.detailTriCount = dm->ntris;
    }
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.maxClimb;
    std::copy_n(pm.bmin, 3, p.bmin);
    std::copy_n(pm.bmax, 3, p.bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return {};
    return {std::unique_ptr<unsigned char, NavTileFree>(data), size};
}

}  // namespace

NavTileData BuildNavTile(const NavBoxes& boxes, const NavMeshSettings& settings) {
    if (boxes.ground.empty()) return {};
    RecastContext ctx;
    const rcConfig cfg = MakeConfig(boxes, settings);
    if (!std::isfinite(cfg.bmin[1])) return {};  // no face of the ground is flat enough to walk on
    CompactHeightfield chf = BuildWalkableField(ctx, boxes, settings, cfg);
    if (!chf) return {};
    PolyMeshes polys = BuildPolygons(ctx, *chf, cfg, !AllOneLevel(boxes, cfg.ch));
    if (!polys.mesh || polys.mesh->npolys == 0) return {};
    return MakeTile(polys, settings, cfg);
}

}  // namespace qv
