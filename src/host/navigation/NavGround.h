#pragma once
// The boxes the walkable mesh is built from. A NavGround box's upward faces are ground to walk
// on; a NavObstacle box blocks walking over its whole footprint, widened by the agent radius.
// Both are boxes in their object's local space, placed by the object's world transform.
// Enabling or disabling one asks the navigation world to rebuild at its next step; moving one, or
// changing a ground's area, needs NavigationWorld::RequestRebuild.
#include <array>
#include <memory>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"

namespace qv {

// Corner k has +x if bit 0 is set, +y if bit 1, +z if bit 2.
using BoxCorners = std::array<Vec3, 8>;

class NavBox : public Component {
public:
    Vec3 center{0.0f};
    Vec3 size{1.0f};

    BoxCorners WorldCorners() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    template <class Box>
    static void DescribeBox(ClassInfo<Box>& c) {
        Vec3 Box::*centerField = &Box::center;
        Vec3 Box::*sizeField = &Box::size;
        c.field("center", centerField).field("size", sizeField);
    }
};

// The kinds of walkable ground. Every agent walks open ground; restricted ground only an agent
// let onto it (NavAgent::areaMask), others keep off it as off an edge. Where grounds of both
// kinds meet, the mesh joins them.
enum class NavArea { Open = 0, Restricted = 1 };
constexpr int kNavAreaCount = 2;
constexpr int NavAreaBit(NavArea area) { return 1 << static_cast<int>(area); }
constexpr int kAllNavAreas = (1 << kNavAreaCount) - 1;

class NavGround final : public NavBox {
public:
    NavArea area = NavArea::Open;  // where open ground overlaps restricted ground, it is open

    static void Describe(ClassInfo<NavGround>& c);
};

class NavObstacle final : public NavBox {
public:
    static void Describe(ClassInfo<NavObstacle>& c) { DescribeBox(c); }
};

// How the mesh is built. One agent size shapes the mesh: walls and obstacles keep this radius
// away from agent centres, and ceilings lower than the height block the way.
struct NavMeshSettings {
    float cellSize = 0.15f;    // horizontal grid step
    float cellHeight = 0.02f;  // vertical step: the walking surface sits at most this far above the ground
    float agentRadius = 0.3f;
    float agentHeight = 2.0f;
    float maxClimb = 0.4f;     // the tallest step an agent walks up
    float maxSlope = 45.0f;    // degrees
};

struct NavBoxes {
    std::vector<BoxCorners> ground;
    std::vector<NavArea> groundAreas;  // by ground box; open for a box with none
    std::vector<BoxCorners> obstacles;
};

// Every NavGround and NavObstacle now active and enabled.
NavBoxes CollectActiveBoxes();

struct NavTileFree {
    void operator()(unsigned char* data) const;
};

// A Detour tile, ready for dtNavMesh::init; empty when nothing is walkable.
struct NavTileData {
    std::unique_ptr<unsigned char, NavTileFree> data;
    int size = 0;
};

NavTileData BuildNavTile(const NavBoxes& boxes, const NavMeshSettings& settings);

}  // namespace qv
