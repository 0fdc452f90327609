#pragma once
// What the hero or a robot carries: a stack of one resource kind up to a capacity, shown above
// the carrier as an icon and a count/capacity text that springs open with the first piece and
// folds away when emptied.
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"
#include "host/core/Routine.h"

namespace qv {

enum class PocketState { Empty = 0, Wood = 1, Stone = 2, Crystal = 3 };

class PocketController final : public Component {
public:
    Ref<GameObject> followTarget;
    Ref<GameObject> textGo;
    Ref<GameObject> showingGo;
    Ref<GameObject> woodGo;
    Ref<GameObject> stoneGo;
    Ref<GameObject> crystalGo;
    PocketState state = PocketState::Empty;
    bool isFull = false;
    int itemNum = 0;
    int itemNumMAX = 0;
    int nowResID = -1;
    Vec3 oriScale{1.0f};
    bool isVisable = false;
    bool isPlayerAndTransmit = false;
    bool isfirstFrame = true;
    bool isPlayer = false;
    bool isGatherSfxReady = true;

    void LoadItem(int resID, int num);
    void SetItemNum(int num);
    bool ClearPocket();
    void SetState(PocketState newState);
    void SetPocketVisibility(bool visible);
    Routine GatherCD(float duration);
    Routine AnimAppear();
    Routine AnimDisappear();

    void Start() override;
    void Update() override;

    static void Describe(ClassInfo<PocketController>& c);

private:
    // Opening and folding never run together: each stops the other.
    void Open();
    void Fold();
    Routine Rescale(Vec3 from, Vec3 to);
    Vec3 Folded() const { return Vec3(0.0f, oriScale.y, oriScale.z); }
    void CoolDownGatherSound();
    void SendToWarehouse();

    RoutineHandle appearing_;
    RoutineHandle disappearing_;
};

}  // namespace qv
