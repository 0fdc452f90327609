#pragma once
// The flight of a projectile on a homing arc: it leaves climbing, the climb flattening as the
// target comes nearer, and calls the projectile's hit handler on arrival.
#include "host/core/Component.h"
#include "host/core/Registry.h"
#include "host/core/Routine.h"

namespace qv {

class ParabolaFunction final : public Component {
public:
    Ref<GameObject> target_trans;
    float speed = 10.0f;
    float min_distance = 0.5f;
    float distanceToTarget = 0.0f;
    bool move_flag = true;
    Ref<GameObject> m_trans;

    void Start() override;
    Routine Fly();

    static void Describe(ClassInfo<ParabolaFunction>& c);
};

}  // namespace qv
