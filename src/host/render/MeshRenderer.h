#pragma once
// What an object looks like: a mesh composed in the data from simple shapes, each placed in the
// object's local space. The desktop renderer draws every active one each frame from the current
// transforms, so whatever the game moves, scales or sinks shows; the headless face ignores them.
//
// Every shape is one unit across, centred on the part's position:
//   box       1 x 1 x 1
//   cylinder  1 wide, 1 tall, along Y
//   cone      1 wide at the base (y = -0.5), tip at y = +0.5
//   sphere    1 wide
//   capsule   1 wide, 2 tall along Y (two half spheres on a cylinder of 1)
//   plane     1 x 1 in XZ, facing +Y, seen from both sides
//
// A part in the data:
//   {"shape": "box", "position": [0, 0.5, 0], "rotation": [0, 45, 0], "scale": [1, 1, 1],
//    "color": [0.8, 0.3, 0.2], "pose": "leftArm"}
// Only "shape" is required. "color" takes 3 or 4 numbers (alpha below 1 draws see-through).
// "pose" lets the renderer move the part when an Animator on the object (or a parent) plays a
// walking, attacking or idle state: body, leftArm, rightArm, leftLeg, rightLeg, tool.
#include <string>
#include <vector>

#include "host/core/Codec.h"
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Registry.h"

namespace qv {

enum class PrimitiveShape { Box, Cylinder, Cone, Sphere, Capsule, Plane };
inline constexpr int kPrimitiveShapeCount = 6;

enum class PosePart { None, Body, LeftArm, RightArm, LeftLeg, RightLeg, Tool };

struct MeshPart {
    PrimitiveShape shape = PrimitiveShape::Box;
    Vec3 position{0.0f};
    Vec3 rotation{0.0f};  // Euler degrees, as transforms take them
    Vec3 scale{1.0f};
    glm::vec4 color{1.0f};
    PosePart pose = PosePart::None;

    // From the unit shape to the object's local space.
    glm::mat4 localMatrix() const;
    bool operator==(const MeshPart&) const = default;
};

const char* ShapeName(PrimitiveShape shape);
const char* PoseName(PosePart pose);

template <>
struct Codec<MeshPart> {
    static std::string typeName() { return "mesh part"; }
    static MeshPart decode(const Value& v, const DecodeContext& ctx);
    static Value encode(const MeshPart& part);
};

class MeshRenderer final : public Component {
public:
    std::vector<MeshPart> parts;
    glm::vec4 tint{1.0f};      // multiplies every part's colour (a flash, a greyed-out preview)
    bool castShadows = true;

    static void Describe(ClassInfo<MeshRenderer>& c);
};

// Registers MeshRenderer and Light.
void RegisterRenderClasses();

}  // namespace qv
