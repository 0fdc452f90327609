#pragma once
// Keeps its object (the camera's rig) at a fixed offset from a target (the hero), following its
// position but not its turning, so the view's direction never changes.
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"

namespace qv {

class CameraFollow final : public Component {
public:
    Ref<GameObject> target;
    Vec3 offset{0.0f};  // taken on the first frame

    void Start() override;
    void Update() override;

    static void Describe(ClassInfo<CameraFollow>& c);
};

}  // namespace qv
