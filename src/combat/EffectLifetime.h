#pragma once
// A short-lived effect, such as a shell's burst: it swells from `startScale` to its full size
// over its `lifetime`, then removes itself, so no effect is ever left standing.
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"

namespace qv {

class EffectLifetime final : public Component {
public:
    float lifetime = 0.6f;   // seconds
    float startScale = 0.5f; // share of the full size it starts at
    float age = 0.0f;

    void Start() override;
    void Update() override;

    static void Describe(ClassInfo<EffectLifetime>& c);

private:
    Vec3 fullScale_{1.0f};
};

}  // namespace qv
