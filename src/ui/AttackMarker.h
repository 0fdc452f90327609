#pragma once
// Faint markers at the screen's edge, each pointing the way to a building under attack that the
// camera does not show: a building hit within the last two seconds and still standing. A few
// markers are kept on the canvas and handed out in the order of the building registry. The
// player's settings can turn them off.
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"

namespace qv {

class Camera;

class AttackMarker final : public Component {
public:
    using ObjectArray = std::vector<Ref<GameObject>>;

    static constexpr double kUnderAttackFor = 2.0;  // seconds since the last hit
    static constexpr float kEdgeInset = 40.0f;      // canvas pixels from the screen's edge to a marker's centre
    static constexpr float kPointerReach = 15.0f;   // the pointer's distance from its marker's centre

    ObjectArray markers;  // each with a "Pointer" child set toward the building

    void Update() override;

    static void Describe(ClassInfo<AttackMarker>& c);

private:
    // Where a building off screen is marked, in canvas pixels from the screen's centre, and the
    // way to it; none when the camera shows it.
    struct Mark {
        Vec2 at;
        Vec2 toward;
    };
    static bool MarkFor(const Camera& camera, const Vec3& building, Mark& mark);
    static void Show(GameObject& marker, const Mark& mark);
};

}  // namespace qv
