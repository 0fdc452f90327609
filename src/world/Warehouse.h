#pragma once
// The warehouse and the loose pieces: carriers empty their pockets into the ledger at its
// delivery detector, robots shelter inside during a wave, and pieces lying on the ground are
// listed by resource, reserved by robots and picked up by whoever touches them.
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"
#include "host/core/Routine.h"

namespace qv {

class PocketController;

class WarehouseController final : public Component {
public:
    Ref<GameObject> nameGo;
    Ref<GameObject> entryGo;
    Ref<GameObject> stockDetectorGo;

    Vec3 GetEntryPos() const;
    void Destroyed();

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Describe(ClassInfo<WarehouseController>& c);
};

class StockDetector final : public Component {
public:
    Ref<GameObject> warehouseGo;
    std::vector<Ref<GameObject>> hidedRobot;
    Vec3 oriScl{1.0f};

    void StockRequest(Collider& other);
    int ResIncrease(int oriNum);
    void CatchRobot(GameObject* robot);
    Routine ReleaseRobot();

    void OnTriggerEnter(Collider& other) override;

    static void Describe(ClassInfo<StockDetector>& c);

private:
    void Deliver(PocketController& pocket);
    void LetOut(GameObject& robot);
    void Unshelter(const Ref<GameObject>& robot);
};

class OwnerlessItemController final : public Component {
public:
    int resID = 2;
    bool isReserved = false;

    void Reserve();
    Routine CheckPlace();
    Routine WaitGather();

    void Start() override;
    void OnDestroy() override;

    static void Describe(ClassInfo<OwnerlessItemController>& c);
};

class OwnerlessItemDetector final : public Component {
public:
    Ref<GameObject> mainPlayer;
    Ref<GameObject> robot;

    void OnTriggerEnter(Collider& other) override;

    static void Describe(ClassInfo<OwnerlessItemDetector>& c);
};

}  // namespace qv
