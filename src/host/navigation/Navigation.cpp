#include "host/navigation/Navigation.h"

#include <algorithm>
#include <stdexcept>

#include "DetourCrowd.h"
#include "DetourNavMeshQuery.h"
#include "host/core/Log.h"
#include "host/navigation/NavAgent.h"

namespace qv {
namespace {

NavigationWorld* currentWorld = nullptr;

// The crowd's grid and agent placement are sized for agents up to this radius.
constexpr float kCrowdMaxAgentRadius = 1.0f;
constexpr int kQueryNodes = 2048;
constexpr int kMaxStraightPath = 256;
// A destination moved no farther than this keeps the path found and moves its end.
constexpr float kShiftReach = 1.0f;
// ClosestPoint widens its search from the first reach to the last.
constexpr float kFirstReach = 1.0f;
constexpr float kLastReach = 1024.0f;

// Sampling patterns for the crowd's velocity search; more rings and depth cost more.
dtObstacleAvoidanceParams AvoidanceParams(AvoidanceQuality q) {
    dtObstacleAvoidanceParams p{};
    p.velBias = 0.5f;
    p.weightDesVel = 2.0f;
    p.weightCurVel = 0.75f;
    p.weightSide = 0.75f;
    p.weightToi = 2.5f;
    p.horizTime = NavigationWorld::kAvoidanceHorizon;
    p.gridSize = 33;
    p.adaptiveDivs = (q == AvoidanceQuality::Good || q == AvoidanceQuality::High) ? 7 : 5;
    p.adaptiveRings = q == AvoidanceQuality::High ? 3 : 2;
    p.adaptiveDepth = q == AvoidanceQuality::Low ? 1 : q == AvoidanceQuality::Medium ? 2 : 3;
    return p;
}

}  // namespace

struct NavigationWorld::Mesh {
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    int polygons = 0;

    ~Mesh() {
        dtFreeCrowd(crowd);  // the crowd and the query point into the mesh: they go first
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(nav);
    }

    static std::unique_ptr<Mesh> Make(NavTileData tile, int maxAgents) {
        auto mesh = std::make_unique<Mesh>();
        mesh->nav = dtAllocNavMesh();
        if (!mesh->nav || dtStatusFailed(mesh->nav->init(tile.data.get(), tile.size, DT_TILE_FREE_DATA))) return nullptr;
        tile.data.release();  // the mesh frees it now
        const dtNavMesh& nav = *mesh->nav;
        mesh->polygons = nav.getTile(0)->header->polyCount;
        mesh->query = dtAllocNavMeshQuery();
        if (!mesh->query || dtStatusFailed(mesh->query->init(&nav, kQueryNodes))) return nullptr;
        mesh->crowd = dtAllocCrowd();
        if (!mesh->crowd || !mesh->crowd->init(maxAgents, kCrowdMaxAgentRadius, mesh->nav)) return nullptr;
        // An agent's filter is its area mask: it passes the polygons of those kinds of ground.
        for (int mask = 0; mask <= kAllNavAreas; ++mask)
            mesh->crowd->getEditableFilter(mask)->setIncludeFlags(static_cast<unsigned short>(mask));
        return mesh;
    }
};

NavigationWorld::NavigationWorld() {
    if (currentWorld) throw std::logic_error("only one navigation world may exist at a time");
    currentWorld = this;
    Engine::current().AddSystem(this);
    // Agents already enabled before the world came.
    for (Component* c : Engine::current().components())
        if (NavAgent* agent = GameObject::As<NavAgent>(c); agent && agent->isActiveAndEnabled() && !agent->isDestroying())
            agents_.push_back(agent);
}

NavigationWorld::~NavigationWorld() {
    for (NavAgent* agent : agents_) agent->ForgetCrowd();
    if (Engine::exists()) Engine::current().RemoveSystem(this);
    if (currentWorld == this) currentWorld = nullptr;
}

NavigationWorld& NavigationWorld::current() {
    if (!currentWorld) throw std::logic_error("no navigation world");
    return *currentWorld;
}

NavigationWorld* NavigationWorld::find() { return currentWorld; }

int NavigationWorld::polygonCount() const { return mesh_ ? mesh_->polygons : 0; }

dtCrowd* NavigationWorld::crowd() const { return mesh_ ? mesh_->crowd : nullptr; }

void NavigationWorld::Rebuild() {
    rebuildPending_ = false;
    NavTileData tile = BuildNavTile(CollectActiveBoxes(), settings);
    // Agents carry on at the speed they had.
    std::vector<Vec3> velocities;
    for (NavAgent* agent : agents_) {
        velocities.push_back(agent->velocity());
        agent->ForgetCrowd();
    }
    mesh_.reset();
    if (tile.data) {
        mesh_ = Mesh::Make(std::move(tile), maxAgents_);
        crowdCapacity_ = maxAgents_;
        if (!mesh_) Log::Warning("navigation mesh: Detour would not take the built mesh");
    }
    if (!mesh_) return;
    ApplyAvoidance();
    for (std::size_t i = 0; i < agents_.size(); ++i) agents_[i]->JoinCrowd(*this, velocities[i]);
}

void NavigationWorld::SetMaxAgents(int count) {
    maxAgents_ = std::max(1, count);
    RequestRebuild();
}

void NavigationWorld::SetAvoidanceQuality(AvoidanceQuality quality) {
    avoidance_ = quality;
    if (mesh_) ApplyAvoidance();
}

void NavigationWorld::ApplyAvoidance() {
    const dtObstacleAvoidanceParams p = AvoidanceParams(avoidance_);
    mesh_->crowd->setObstacleAvoidanceParams(0, &p);
}

void NavigationWorld::FrameStep(float dt) {
    BuildIfPending();
    if (!mesh_) return;
    JoinWaiting();
    sinceCrowdStep_ += dt;
    // The same allowance as timed waits: float frame lengths must not lose a step to rounding.
    if (crowdRate_ <= 0.0f || sinceCrowdStep_ * crowdRate_ + 1e-5f >= 1.0f) {
        StepCrowd(sinceCrowdStep_);
        sinceCrowdStep_ = 0.0f;
    }
    for (NavAgent* agent : agents_) agent->FollowCrowd(*this, sinceCrowdStep_, dt);
}

// One step of the crowd over the time since the last.
void NavigationWorld::StepCrowd(float dt) {
    ++crowdSteps_;
    for (NavAgent* agent : agents_) agent->BeforeCrowdUpdate(*this);
    mesh_->crowd->update(dt, nullptr);
    for (NavAgent* agent : agents_) agent->AfterCrowdUpdate(*this);
}

// Agents the full crowd turned away, in the order they came, while there is room.
void NavigationWorld::JoinWaiting() {
    int inCrowd = 0, waiting = 0;
    for (const NavAgent* agent : agents_) {
        inCrowd += agent->isOnNavMesh() ? 1 : 0;
        waiting += agent->waitingForRoom_ ? 1 : 0;
    }
    for (std::size_t i = 0; waiting > 0 && inCrowd < crowdCapacity_ && i < agents_.size(); ++i) {
        NavAgent& agent = *agents_[i];
        if (!agent.waitingForRoom_) continue;
        --waiting;
        agent.JoinCrowd(*this, Vec3(0.0f));
        inCrowd += agent.isOnNavMesh() ? 1 : 0;
    }
}

void NavigationWorld::Add(NavAgent& agent) {
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
    if (mesh_ && !rebuildPending_) agent.JoinCrowd(*this, Vec3(0.0f));
}

void NavigationWorld::Remove(NavAgent& agent) {
    agent.LeaveCrowd(*this);
    std::erase(agents_, &agent);
}

// ---- Queries

std::optional<NavigationWorld::MeshPoint> NavigationWorld::Nearest(const Vec3& point, float reach, int areaMask) const {
    if (!mesh_) return std::nullopt;
    // The box takes in every polygon within `reach`, and some farther: those are turned away.
    const Vec3 extents(reach);
    MeshPoint out;
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & kAllNavAreas));
    const dtStatus status = mesh_->query->findNearestPoly(&point.x, &extents.x, &filter, &out.polygon, &out.position.x);
    if (dtStatusFailed(status) || out.polygon == 0 || glm::distance(out.position, point) > reach) return std::nullopt;
    return out;
}

std::optional<NavigationWorld::MeshPoint> NavigationWorld::Closest(const Vec3& point, int areaMask) const {
    for (float reach = kFirstReach; reach <= kLastReach; reach *= 4.0f)
        if (const std::optional<MeshPoint> hit = Nearest(point, reach, areaMask)) return hit;
    return std::nullopt;
}

std::optional<Vec3> NavigationWorld::SamplePosition(const Vec3& point, float maxDistance, int areaMask) const {
    if (auto hit = Nearest(point, maxDistance, areaMask)) return hit->position;
    return std::nullopt;
}

std::optional<Vec3> NavigationWorld::ClosestPoint(const Vec3& point, int areaMask) const {
    if (auto hit = Closest(point, areaMask)) return hit->position;
    return std::nullopt;
}

// An agent on its way whose destination moves a little (a chaser asks every frame) keeps its
// path and has the end moved over along the mesh, rather than searching the whole way again;
// false when the end cannot get there straight (a wall between): that needs a search.
bool NavigationWorld::ShiftTarget(int agentIndex, const MeshPoint& end, const Vec3& current) const {
    dtCrowdAgent& a = *mesh_->crowd->getEditableAgent(agentIndex);
    const Vec2 offset(end.position.x - current.x, end.position.z - current.z);
    if (a.targetState != DT_CROWDAGENT_TARGET_VALID || a.targetReplan || glm::length(offset) > kShiftReach) return false;
    const dtQueryFilter* filter = mesh_->crowd->getFilter(a.params.queryFilterType);
    if (!a.corridor.moveTargetPosition(&end.position.x, mesh_->query, filter)) return false;
    const float* reached = a.corridor.getTarget();
    const Vec2 miss(reached[0] - end.position.x, reached[2] - end.position.z);
    if (a.corridor.getLastPoly() != end.polygon || glm::length(miss) > 1e-3f) return false;
    a.targetRef = end.polygon;
    std::copy_n(&end.position.x, 3, a.targetPos);
    return true;
}

float NavigationWorld::PathLength(const dtPathCorridor& corridor) const {
    const Vec3 start(corridor.getPos()[0], corridor.getPos()[1], corridor.getPos()[2]);
    const Vec3 end(corridor.getTarget()[0], corridor.getTarget()[1], corridor.getTarget()[2]);
    float points[kMaxStraightPath * 3];
    int count = 0;
    const dtStatus status = mesh_->query->findStraightPath(&start.x, &end.x, corridor.getPath(), corridor.getPathCount(),
                                                           points, nullptr, nullptr, &count, kMaxStraightPath);
    if (dtStatusFailed(status) || count == 0) return glm::distance(start, end);
    float length = 0.0f;
    Vec3 previous = start;
    for (int i = 0; i < count; ++i) {
        const Vec3 p(points[3 * i], points[3 * i + 1], points[3 * i + 2]);
        length += glm::distance(previous, p);
        previous = p;
    }
    // A path too long for the buffer: the rest as the crow flies.
    if (dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) length += glm::distance(previous, end);
    return length;
}

}  // namespace qv
