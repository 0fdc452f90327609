#pragma once
// A short pop: the object stretches vertically and settles back to its rest scale. Requests
// queue up (at most four waiting) and play one after another.
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"
#include "host/core/Routine.h"

namespace qv {

class EmphasizeAnimator final : public Component {
public:
    static constexpr float kDefaultDuration = 0.25f;
    static constexpr std::size_t kMaxQueued = 4;

    Vec3 oriScale{1.0f};
    bool isPlaying = false;
    std::vector<float> rate;       // queued height factors
    std::vector<float> durations;  // their durations in seconds, parallel to rate

    void Act(float targetHightRate);
    void Act(float targetHightRate, float duration);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    static void Describe(ClassInfo<EmphasizeAnimator>& c);

private:
    Routine AnimEmphasize(float targetHightRate, float duration);
};

}  // namespace qv
