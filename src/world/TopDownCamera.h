#pragma once
// Keyboard control of the viewing camera on desktop builds: the arrows or WASD move it in its
// own space, releasing the space bar puts it back to its preset pose.
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"

namespace qv {

enum class CamViewMode { FREE = 0, TOP = 1, LIMIT = 2 };

class TopDownCamera final : public Component {
public:
    Ref<GameObject> camTrans;
    CamViewMode viewMode = CamViewMode::FREE;
    Vec3 _resetTrans{0.0f};
    Vec3 _resetAngles{0.0f};
    float m_speed = 3.0f;

    void CameraReset();

    void Start() override;
    void Update() override;

    static void Describe(ClassInfo<TopDownCamera>& c);
};

}  // namespace qv
