#pragma once
// The flight of a projectile on a homing arc: it leaves climbing, the climb flattening as the
// target comes nearer, and calls the projectile's hit handler on arrival. A target removed in
// flight leaves its last position as the goal: the projectile flies on there and arrives with
// no target, so none is left hanging in the air.
#include "host/core/Component.h"
#include "host/core/Math.h"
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

    // Aims at `target` and remembers where it stands, for a target gone before the first frame.
    void SetTarget(GameObject* target);

    void Start() override;
    Routine Fly();

    static void Describe(ClassInfo<ParabolaFunction>& c);

private:
    // The target's position while it exists, else its last known one (or the projectile's own
    // place when it never had one).
    Vec3 Goal();

    Vec3 lastTargetPosition_{0.0f};
    bool knowsTargetPosition_ = false;
};

}  // namespace qv
