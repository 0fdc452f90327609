#include "host/navigation/NavAgent.h"

#include <algorithm>
#include <cmath>

#include "DetourCommon.h"
#include "DetourCrowd.h"
#include "host/core/Log.h"
#include "host/navigation/Navigation.h"

namespace qv {
namespace {

// With no stopping distance, an agent this close to the end of its path has arrived.
constexpr float kArrivalDistance = 0.05f;
// How far off the mesh an agent's object may stand when it joins the crowd or warps.
constexpr float kPlacementReach = 2.0f;
// Moved farther than this by something else than the crowd, the agent follows its object.
constexpr float kMovedElsewhere = 1e-3f;
// On the last stretch of its path an agent heads straight in: sampling velocities against the
// mesh's edges would have it shy away from a destination at an edge, and keeping its distance
// from others would hold it off a destination among them. The sampler sees an edge this far
// ahead (in seconds at full speed); closer than that the agent only keeps from overlapping.
constexpr float kFinalApproachTime = NavigationWorld::kAvoidanceHorizon / 2.0f;
// Slower than this, an agent keeps its heading.
constexpr float kTurnMinSpeed = 0.01f;
// Agents look for agents to steer round and edges to keep from this many radii away: more than
// the crowd's six nearest at any busy spot, and each step looks at fewer mesh polygons.
constexpr float kCollisionQueryRadii = 6.0f;
// How far along its path, in radii, an agent looks for a shortcut, and on one crowd step in how
// many: a raycast along the mesh each step is a good part of an agent's cost, and a shortcut
// taken a few steps late is not seen.
constexpr float kShortcutRadii = 30.0f;
constexpr unsigned kShortcutEvery = 4;
// How hard agents push away from each other: a velocity (units a second) added to the one along
// the path, at most half the agent's own speed. A push as strong as the walk would hold two slow
// agents whose ways meet (monsters coming round one building's corner) still for good, each
// where the other's push cancels its walk.
constexpr float kSeparationWeight = 2.0f;
constexpr float kSeparationShareOfSpeed = 0.5f;

Vec3 ToVec3(const float* v) { return {v[0], v[1], v[2]}; }

void ClearVelocity(dtCrowdAgent& a) {
    dtVset(a.dvel, 0, 0, 0);
    dtVset(a.nvel, 0, 0, 0);
    dtVset(a.vel, 0, 0, 0);
}

bool IsPending(const dtCrowdAgent& a) {
    return a.targetState == DT_CROWDAGENT_TARGET_REQUESTING || a.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           a.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float YawDegrees(const Vec3& direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

}  // namespace

// ---- The game's side

bool NavAgent::SetDestination(Vec3 target) {
    NavigationWorld* world = NavigationWorld::find();
    if (!world || !isActiveAndEnabled()) return false;
    world->BuildIfPending();
    requested_ = target;
    hasPath_ = isOnNavMesh() && RequestMove(*world);
    askedWhileWaiting_ = waitingForRoom_;
    return hasPath_;
}

bool NavAgent::pathPending() const {
    const dtCrowdAgent* a = crowdAgent();
    return a && hasPath_ && IsPending(*a);
}

float NavAgent::remainingDistance() const {
    const dtCrowdAgent* a = crowdAgent();
    if (!a || !hasPath_) return 0.0f;
    float d = 0.0f;
    if (a->ncorners > 0 && (a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END)) {
        d = DistanceToEnd(*a);  // the end is among the corners: no corridor walk needed
    } else if (a->ncorners > 0) {
        const Vec3 position = ToVec3(a->npos);
        const Vec3 corner = ToVec3(a->cornerVerts);
        const dtPathCorridor& c = a->corridor;
        const unsigned lastPolygon = c.getPathCount() > 0 ? c.getPath()[c.getPathCount() - 1] : 0u;
        if (tail_.firstCorner != corner || tail_.target != ToVec3(c.getTarget()) || tail_.pathCount != c.getPathCount() ||
            tail_.lastPolygon != lastPolygon) {
            const float whole = NavigationWorld::current().PathLength(c);
            tail_ = {corner, ToVec3(c.getTarget()), c.getPathCount(), lastPolygon,
                     std::max(0.0f, whole - glm::distance(position, corner))};
        }
        d = glm::distance(position, corner) + tail_.length;
    } else {
        d = NavigationWorld::current().PathLength(a->corridor);
    }
    // Until the path is found the corridor ends short of the destination.
    if (IsPending(*a)) d += glm::distance(ToVec3(a->corridor.getTarget()), destination_);
    return d;
}

Vec3 NavAgent::velocity() const {
    const dtCrowdAgent* a = crowdAgent();
    return a ? ToVec3(a->vel) : Vec3(0.0f);
}

void NavAgent::SetStopped(bool stopped) {
    stopped_ = stopped;
    NavigationWorld* world = NavigationWorld::find();
    if (stopped && world && isOnNavMesh()) ClearVelocity(*world->crowd()->getEditableAgent(crowdIndex_));
}

void NavAgent::ResetPath() {
    NavigationWorld* world = NavigationWorld::find();
    if (world && isOnNavMesh()) Halt(*world);
    hasPath_ = false;
}

bool NavAgent::Warp(Vec3 position) {
    NavigationWorld* world = NavigationWorld::find();
    if (!world || !isActiveAndEnabled()) return false;
    world->BuildIfPending();
    const auto spot = world->Nearest(position, kPlacementReach, walkableAreas());
    if (!spot) return false;
    PlaceAt(*world, spot->position);
    return isOnNavMesh();
}

void NavAgent::OnEnable() {
    if (NavigationWorld* world = NavigationWorld::find()) world->Add(*this);
}

void NavAgent::OnDisable() {
    if (NavigationWorld* world = NavigationWorld::find()) world->Remove(*this);
    ForgetCrowd();
    hasPath_ = false;
}

void NavAgent::Describe(ClassInfo<NavAgent>& c) {
    c.field("speed", &NavAgent::speed)
        .field("angularSpeed", &NavAgent::angularSpeed)
        .field("acceleration", &NavAgent::acceleration)
        .field("stoppingDistance", &NavAgent::stoppingDistance)
        .field("radius", &NavAgent::radius)
        .field("height", &NavAgent::height)
        .field("areaMask", &NavAgent::areaMask)
        .property<Vec3>("destination", [](NavAgent& a) { return a.destination(); })
        .property<float>("remainingDistance", [](NavAgent& a) { return a.remainingDistance(); })
        .property<Vec3>("velocity", [](NavAgent& a) { return a.velocity(); })
        .property<bool>("hasPath", [](NavAgent& a) { return a.hasPath(); })
        .property<bool>("pathPending", [](NavAgent& a) { return a.pathPending(); })
        .property<bool>("isOnNavMesh", [](NavAgent& a) { return a.isOnNavMesh(); })
        .property<bool>("isStopped", [](NavAgent& a) { return a.isStopped(); },
                        [](NavAgent& a, bool stopped) { a.SetStopped(stopped); })
        .op("SetDestination", &NavAgent::SetDestination)
        .op("ResetPath", &NavAgent::ResetPath)
        .op("Warp", &NavAgent::Warp);
}

// ---- The world's side

void NavAgent::JoinCrowd(NavigationWorld& world, const Vec3& velocity) {
    if (!world.crowd()) return;
    const auto spot = world.Nearest(transform().position(), kPlacementReach, walkableAreas());
    if (!spot) {
        Log::Warning("NavAgent on '" + gameObject().path() + "' is not near the navigation mesh");
        hasPath_ = false;
        return;
    }
    PlaceAt(world, spot->position);
    if (isOnNavMesh()) dtVcopy(world.crowd()->getEditableAgent(crowdIndex_)->vel, &velocity.x);
}

void NavAgent::LeaveCrowd(NavigationWorld& world) {
    if (isOnNavMesh() && world.crowd()) world.crowd()->removeAgent(crowdIndex_);
    ForgetCrowd();
    hasPath_ = false;
    waitingForRoom_ = false;
    askedWhileWaiting_ = false;
}

void NavAgent::PlaceAt(NavigationWorld& world, const Vec3& onMesh) {
    dtCrowd& crowd = *world.crowd();
    if (isOnNavMesh()) crowd.removeAgent(crowdIndex_);
    const dtCrowdAgentParams params = CrowdParams(world, true, true);
    crowdIndex_ = crowd.addAgent(&onMesh.x, &params);
    if (!isOnNavMesh()) {
        if (!waitingForRoom_)
            Log::Warning("NavAgent on '" + gameObject().path() + "': the crowd is full (" +
                         std::to_string(world.maxAgents()) + " agents); it stands still until there is room");
        waitingForRoom_ = true;
        return;
    }
    waitingForRoom_ = false;
    SetObjectPosition(ToVec3(crowd.getAgent(crowdIndex_)->npos));
    if (hasPath_ || askedWhileWaiting_) hasPath_ = RequestMove(world);
    askedWhileWaiting_ = false;
}

bool NavAgent::RequestMove(NavigationWorld& world) {
    const auto end = world.Closest(requested_, walkableAreas());
    if (!end) return false;
    const Vec3 previous = destination_;
    destination_ = end->position;
    if (hasPath_ && world.ShiftTarget(crowdIndex_, *end, previous)) return true;
    return world.crowd()->requestMoveTarget(crowdIndex_, end->polygon, &end->position.x);
}

void NavAgent::Halt(NavigationWorld& world) {
    dtCrowd& crowd = *world.crowd();
    crowd.resetMoveTarget(crowdIndex_);
    // The crowd keeps steering by the last desired velocity of an agent with no target.
    ClearVelocity(*crowd.getEditableAgent(crowdIndex_));
    hasPath_ = false;
}

void NavAgent::BeforeCrowdUpdate(NavigationWorld& world) {
    if (!isOnNavMesh()) return;
    const Vec3 now = transform().position();
    if (glm::distance(now, writtenPosition_) > kMovedElsewhere) {
        if (const auto spot = world.Nearest(now, kPlacementReach, walkableAreas())) {
            PlaceAt(world, spot->position);
        } else {
            Log::Warning("NavAgent on '" + gameObject().path() + "' was moved off the navigation mesh");
            LeaveCrowd(world);
            return;
        }
    }
    const dtCrowdAgent& a = *world.crowd()->getAgent(crowdIndex_);
    const bool finalApproach = hasPath_ && a.targetState == DT_CROWDAGENT_TARGET_VALID &&
                               DistanceToEnd(a) <= stoppingDistance + speed * kFinalApproachTime;
    const bool shortcutStep = (world.crowdSteps_ + static_cast<unsigned>(crowdIndex_)) % kShortcutEvery == 0;
    const dtCrowdAgentParams params = CrowdParams(world, !finalApproach, shortcutStep);
    world.crowd()->updateAgentParameters(crowdIndex_, &params);
}

void NavAgent::AfterCrowdUpdate(NavigationWorld& world) {
    if (!isOnNavMesh()) return;
    const dtCrowdAgent& a = *world.crowd()->getAgent(crowdIndex_);
    SetObjectPosition(ToVec3(a.npos));
    if (!hasPath_) return;
    if (a.targetState == DT_CROWDAGENT_TARGET_NONE || a.targetState == DT_CROWDAGENT_TARGET_FAILED) {
        Halt(world);
    } else if (a.targetState == DT_CROWDAGENT_TARGET_VALID &&
               DistanceToEnd(a) <= std::max(stoppingDistance, kArrivalDistance)) {
        Halt(world);
    }
}

// Each frame: the object goes on from the crowd's position at the crowd's velocity for the time
// since its step (level: the step puts it on the surface), and turns toward its way. An object
// moved by something else stays where it was put: the next step takes it from there.
void NavAgent::FollowCrowd(NavigationWorld& world, float sinceStep, float dt) {
    if (!isOnNavMesh()) return;
    const dtCrowdAgent& a = *world.crowd()->getAgent(crowdIndex_);
    const Vec3 velocity = ToVec3(a.vel);
    if (glm::distance(transform().position(), writtenPosition_) <= kMovedElsewhere)
        SetObjectPosition(ToVec3(a.npos) + Vec3(velocity.x, 0.0f, velocity.z) * sinceStep);
    TurnToward(velocity, dt);
}

void NavAgent::SetObjectPosition(const Vec3& position) {
    transform().SetPosition(position);
    writtenPosition_ = transform().position();
}

void NavAgent::TurnToward(const Vec3& velocity, float dt) {
    const Vec3 flat(velocity.x, 0.0f, velocity.z);
    if (glm::length(flat) < kTurnMinSpeed) return;
    const float current = YawDegrees(transform().forward());
    const float step = std::max(0.0f, angularSpeed) * dt;
    const float turn = std::clamp(std::remainder(YawDegrees(flat) - current, 360.0f), -step, step);
    transform().SetRotation(glm::angleAxis(glm::radians(current + turn), Vec3(0, 1, 0)));
}

// Along the corners ahead, when the last of them is the end of the path.
float NavAgent::DistanceToEnd(const dtCrowdAgent& a) const {
    if (a.ncorners == 0) return 0.0f;
    if (!(a.cornerFlags[a.ncorners - 1] & DT_STRAIGHTPATH_END)) return INFINITY;
    float d = 0.0f;
    Vec3 previous = ToVec3(a.npos);
    for (int i = 0; i < a.ncorners; ++i) {
        const Vec3 corner = ToVec3(&a.cornerVerts[3 * i]);
        d += glm::distance(previous, corner);
        previous = corner;
    }
    return d;
}

dtCrowdAgentParams NavAgent::CrowdParams(const NavigationWorld& world, bool steerClear, bool lookForShortcuts) const {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.0f, radius);
    p.height = std::max(0.01f, height);
    p.maxAcceleration = std::max(0.0f, acceleration);
    p.maxSpeed = stopped_ ? 0.0f : std::max(0.0f, speed);
    p.collisionQueryRange = std::max(0.1f, p.radius * kCollisionQueryRadii);
    p.pathOptimizationRange = std::max(0.1f, p.radius * kShortcutRadii);
    p.separationWeight = std::min(kSeparationWeight, kSeparationShareOfSpeed * p.maxSpeed);
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
    if (lookForShortcuts) p.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
    if (steerClear) p.updateFlags |= DT_CROWD_SEPARATION;
    if (steerClear && world.avoidanceQuality() != AvoidanceQuality::None) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = walkableAreas();
    return p;
}

const dtCrowdAgent* NavAgent::crowdAgent() const {
    const NavigationWorld* world = NavigationWorld::find();
    if (!world || !isOnNavMesh() || !world->crowd()) return nullptr;
    return world->crowd()->getAgent(crowdIndex_);
}

}  // namespace qv
