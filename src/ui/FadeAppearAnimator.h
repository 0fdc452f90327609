#pragma once
// Raises a body out of the ground and sinks it again on request. A land chunk uses it for its
// preview body: the chunk can be bought once the preview has fully risen.
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"
#include "host/core/Routine.h"

namespace qv {

class ChunkController;

class FadeAppearAnimator final : public Component {
public:
    static constexpr float kRiseSpeed = 5.0f;
    static constexpr float kSinkSpeed = 7.0f;
    static constexpr float kSinkDepth = 50.0f;

    bool isChunk = true;
    Ref<GameObject> target;      // the body that moves; a chunk's comes from its extendPart
    bool isTargetShow = false;   // wanted
    bool isNowShow = false;      // reached
    bool isChanging = false;     // a rise or sink runs
    Vec3 oriPos{0.0f};           // home of the target, in world space
    Vec3 hidePos{0.0f};
    bool isFirstFrame = true;
    Ref<ChunkController> chunkCon;

    void Appear() { isTargetShow = true; }
    void Disappear() { isTargetShow = false; }

    void Start() override;
    void Update() override;

    static void Describe(ClassInfo<FadeAppearAnimator>& c);

private:
    void TakeHome();
    Routine Rise();
    Routine Sink();
};

}  // namespace qv
