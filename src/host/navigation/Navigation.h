#pragma once
// The walkable mesh of the scene and the crowd that walks it. The mesh is built from the active
// NavGround boxes less the active NavObstacle boxes; enabled NavAgents join the crowd, which
// steers and moves them before the physics steps: every frame, or at a rate of its own (see
// SetCrowdRate).
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "DetourNavMesh.h"
#include "host/core/Engine.h"
#include "host/core/Math.h"
#include "host/navigation/NavGround.h"

class dtCrowd;
class dtPathCorridor;

namespace qv {

class NavAgent;

// How hard agents work at steering round each other. None only keeps them apart; each step up
// samples more candidate velocities, at more cost a frame.
enum class AvoidanceQuality { None, Low, Medium, Good, High };

class NavigationWorld final : public EngineSystem {
public:
    // The crowd's room. The game's heaviest load is a last wave of 288 monsters with some 30
    // robots and 20 gunners: this leaves it more than twice that.
    static constexpr int kDefaultMaxAgents = 1024;
    // How far ahead, in seconds, agents look for collisions when sampling velocities.
    static constexpr float kAvoidanceHorizon = 1.5f;

    NavigationWorld();
    ~NavigationWorld() override;
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    static NavigationWorld& current();
    static NavigationWorld* find();  // null when there is none

    NavMeshSettings settings;  // read by each rebuild

    // How many agents the crowd holds; a change takes effect at the next rebuild (it asks for
    // one). An agent enabled when the crowd is full stands still, off the mesh (isOnNavMesh() is
    // false, SetDestination fails), with a warning naming it; it joins at the first frame step
    // that finds room, and heads for the destination it was last given.
    int maxAgents() const { return maxAgents_; }
    void SetMaxAgents(int count);

    // Builds the mesh from what is active now; agents stay where they are and keep their paths.
    void Rebuild();
    // Rebuilds at the next frame step (or the next agent request, if that comes first).
    void RequestRebuild() { rebuildPending_ = true; }
    bool rebuildPending() const { return rebuildPending_; }
    bool hasMesh() const { return mesh_ != nullptr; }
    int polygonCount() const;

    // Crowd steps a second of game time; 0 (the default) steps every frame. Steering is most of a
    // frame's cost with many agents: at a rate under the frame rate the crowd steps in the frame
    // that completes a step, over the time since the last, and in the frames between the agents'
    // objects go on at the velocity it gave them, so they still move every frame. A new
    // destination or agent waits for the next step.
    float crowdRate() const { return crowdRate_; }
    void SetCrowdRate(float stepsPerSecond) { crowdRate_ = std::max(0.0f, stepsPerSecond); }

    AvoidanceQuality avoidanceQuality() const { return avoidance_; }
    void SetAvoidanceQuality(AvoidanceQuality quality);

    // The nearest point of the mesh no farther than `maxDistance` from `point`, on ground of the
    // kinds in `areaMask` (NavAreaBit); open ground unless told otherwise.
    std::optional<Vec3> SamplePosition(const Vec3& point, float maxDistance, int areaMask = NavAreaBit(NavArea::Open)) const;
    // The nearest point of the mesh to `point`, however far.
    std::optional<Vec3> ClosestPoint(const Vec3& point, int areaMask = NavAreaBit(NavArea::Open)) const;

    void FrameStep(float dt) override;

private:
    friend class NavAgent;
    struct Mesh;

    struct MeshPoint {
        Vec3 position{0.0f};
        dtPolyRef polygon = 0;
    };
    std::optional<MeshPoint> Nearest(const Vec3& point, float reach, int areaMask) const;
    std::optional<MeshPoint> Closest(const Vec3& point, int areaMask) const;
    float PathLength(const dtPathCorridor& corridor) const;
    bool ShiftTarget(int agentIndex, const MeshPoint& end, const Vec3& current) const;
    dtCrowd* crowd() const;
    void BuildIfPending() {
        if (rebuildPending_) Rebuild();
    }
    void Add(NavAgent& agent);
    void Remove(NavAgent& agent);
    void ApplyAvoidance();
    void JoinWaiting();
    void StepCrowd(float dt);

    std::unique_ptr<Mesh> mesh_;
    std::vector<NavAgent*> agents_;
    bool rebuildPending_ = true;
    int maxAgents_ = kDefaultMaxAgents;
    int crowdCapacity_ = 0;  // of the crowd built last
    float crowdRate_ = 0.0f;
    float sinceCrowdStep_ = 0.0f;  // game time not yet stepped by the crowd
    unsigned crowdSteps_ = 0;
    AvoidanceQuality avoidance_ = AvoidanceQuality::Low;
};

}  // namespace qv
