#pragma once
// A worker robot: it gathers one resource on its own. It walks the navigation mesh to loose
// pieces of its resource or to the nearest free resource point of it, cuts the point (its
// cutting animation delivers the blows), picks up what lies around, and carries a full pocket,
// or whatever it holds once there is nothing left to do, to the warehouse. Asked to shelter, it
// delivers, collects the loose pieces of its kind and walks into the warehouse. Its pocket shows
// only while the hero stands close.
#include "core/GameManager.h"
#include "host/core/Codec.h"
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"
#include "host/core/Routine.h"

namespace qv {

class Animator;
class NavAgent;
class PocketController;
class ResPointController;
class StockDetector;
class WarehouseController;

enum class RobotState {
    Idle = 0, Sleep = 1, Gather = 2, GoToResource = 3, AttackResource = 4, GoToWarehouse = 5,
    PreStationed = 6, Stationed = 7
};

class RobotController final : public Component {
public:
    ResType robotType = ResType::Wood;
    RobotState state = RobotState::Idle;
    RobotState preState = RobotState::Idle;
    Ref<NavAgent> agent;
    Ref<Animator> anim;
    Ref<GameObject> target;
    Ref<GameObject> pocketCanvas;
    int resID = -1;
    float oriSpeed = 0.0f;
    float oriAngularSpeed = 0.0f;
    float oriAcceleration = 0.0f;
    bool isPocketHide = true;
    float stateTimer = 0.0f;
    bool isNeedStation = false;

    // Entering Idle switches the navigation agent on, entering Stationed switches it off.
    void SetRobotState(RobotState newState);
    // The manager's speed bonus on the agent's speed, turning and acceleration as built.
    void SetSpeed();
    PocketController* GetPocket() const;
    // An offer of a loose piece by the robot's pick-up detector.
    void RequestToFetch(GameObject* item, int newResID);
    // A blow of the cutting animation.
    void HitResource();
    // The point this robot was cutting has taken its last blow.
    void ResourceUseUp();
    // Off to the warehouse at once, freeing the point it was cutting or walking to.
    void PocketIsFull();
    bool IsNeedToGather(bool isCutting);
    // A loose piece of its resource, reserved for it; none when no sample qualifies.
    GameObject* SelectResPiece();
    float GetRemainDisSqrt() const;
    WarehouseController* GetWareHouse() const;
    void ShowPocket();
    void HidePocket();
    Routine AutoCheckPlayerDis();
    Routine Sleep(float t);
    Routine Fetch(Ref<GameObject> item);

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Describe(ClassInfo<RobotController>& c);

private:
    void Step();
    void Decide();
    void StepGather();
    void StepGoToResource();
    void StepGoToWarehouse();
    void StepPreStationed();
    void CheckStuck();
    void GoGather(GameObject* piece);
    bool GoToNearestPoint();
    void GoTo(const Vec3& destination);
    void StartSleep(float t);
    void SetAttack(bool attacking);
    ResPointController* TargetPoint() const;
    StockDetector* Door() const;
    Vec3 EntryPos() const;
    bool PocketHoldsAnything() const;

    Vec3 requested_{0.0f};  // the destination last asked of the agent
};

// Shows the look of a robot's resource (its colours and tool) and hides the others.
class RobotLook final : public Component {
public:
    Ref<GameObject> woodLook;
    Ref<GameObject> stoneLook;
    Ref<GameObject> crystalLook;

    void Start() override;

    static void Describe(ClassInfo<RobotLook>& c);
};

}  // namespace qv
