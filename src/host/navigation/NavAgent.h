#pragma once
// Something that walks the navigation mesh: it finds its way to a destination round obstacles
// and other agents, moving and turning its object each frame. While disabled (or its object
// inactive) it is out of the crowd and still; enabled again, it starts where its object is.
// Without a navigation world it does nothing.
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"
#include "host/navigation/NavGround.h"

struct dtCrowdAgent;
struct dtCrowdAgentParams;

namespace qv {

class NavigationWorld;

class NavAgent final : public Component {
public:
    float speed = 3.5f;            // units a second at most
    float angularSpeed = 120.0f;   // degrees a second the object turns toward its movement
    float acceleration = 8.0f;     // units a second, each second
    float stoppingDistance = 0.0f; // it stops this close to its destination, along the path
    float radius = 0.3f;
    float height = 2.0f;
    // The kinds of ground it walks, one NavAreaBit each; open ground only unless told otherwise.
    // A change holds from the crowd's next step.
    int areaMask = NavAreaBit(NavArea::Open);

    // Sets off for `target`, or for the nearest point of the mesh when `target` is off it. False
    // when there is no mesh, or the agent is not on it.
    bool SetDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    bool hasPath() const { return hasPath_; }
    bool pathPending() const;
    // Along the path; 0 once arrived or with no path.
    float remainingDistance() const;
    Vec3 velocity() const;
    // A stopped agent keeps its path and goes on along it when let go.
    bool isStopped() const { return stopped_; }
    void SetStopped(bool stopped);
    void ResetPath();
    // Moves the agent (and its object) to the mesh point nearest `position`, keeping its path.
    bool Warp(Vec3 position);
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(ClassInfo<NavAgent>& c);

private:
    friend class NavigationWorld;

    // The world's side: joining its crowd, and the steps around the crowd's update.
    void JoinCrowd(NavigationWorld& world, const Vec3& velocity);
    void ForgetCrowd() { crowdIndex_ = -1; }
    void LeaveCrowd(NavigationWorld& world);
    void BeforeCrowdUpdate(NavigationWorld& world);
    void AfterCrowdUpdate(NavigationWorld& world);
    void FollowCrowd(NavigationWorld& world, float sinceStep, float dt);

    void PlaceAt(NavigationWorld& world, const Vec3& onMesh);
    bool RequestMove(NavigationWorld& world);
    void Halt(NavigationWorld& world);
    void SetObjectPosition(const Vec3& position);
    void TurnToward(const Vec3& velocity, float dt);
    float DistanceToEnd(const dtCrowdAgent& agent) const;
    dtCrowdAgentParams CrowdParams(const NavigationWorld& world, bool steerClear, bool lookForShortcuts) const;
    const dtCrowdAgent* crowdAgent() const;
    int walkableAreas() const { return areaMask & kAllNavAreas; }

    int crowdIndex_ = -1;
    bool waitingForRoom_ = false;  // the crowd was full when it came
    bool askedWhileWaiting_ = false;  // given a destination meanwhile: it sets off on joining
    Vec3 requested_{0.0f};    // what the game asked for
    Vec3 destination_{0.0f};  // where on the mesh that is
    bool hasPath_ = false;
    bool stopped_ = false;
    Vec3 writtenPosition_{0.0f};  // where the crowd last put the object

    // The path's length beyond its first corner. Working it out means pulling the string along
    // the whole corridor, and the game asks every frame; it only changes when the first corner,
    // the corridor or the target does.
    struct TailCache {
        Vec3 firstCorner{0.0f};
        Vec3 target{0.0f};
        int pathCount = -1;
        unsigned lastPolygon = 0;
        float length = 0.0f;
    };
    mutable TailCache tail_;
};

}  // namespace qv
