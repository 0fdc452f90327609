#pragma once
// A tree, rock or crystal deposit: it takes blows from cutters, drops loose pieces with each,
// shows its depleted form when its blows are used up and regrows after a while. A cutter claims
// it while it works; the claim lapses by itself.
#include "core/GameManager.h"
#include "host/core/Codec.h"
#include "host/core/Component.h"
#include "host/core/Registry.h"
#include "host/core/Routine.h"

namespace qv {

enum class ResPointState { Idle = 0, Reserved = 1, Cutting = 2, Growing = 3 };

class ResPointController final : public Component {
public:
    ResType thisType = ResType::Wood;
    ResPointState state = ResPointState::Idle;
    int hitCount = 0;
    Ref<GameObject> realPart;
    Ref<GameObject> deadPart;
    Ref<GameObject> GeneratePoint;
    TemplateRef resPieceTemplate;
    int resID = -1;
    bool isfirstFrame = true;
    float cuttingTimer = 0.0f;
    float reservedTimer = 0.0f;

    void RequestToCut();
    void RequestToLeave();
    void SetState(ResPointState newState);
    void CutHit(GameObject* cutter);
    void Revive();
    Routine Growing();

    void Start() override;
    void Update() override;

    static void Describe(ClassInfo<ResPointController>& c);

private:
    bool HasResource() const;
    void Pulse();
    void PlayBlowSound();  // the blow of this kind of resource
    void DropPieces(float rate);
    void StopHeroCutting(GameObject* hero);
};

}  // namespace qv
