/*
 * Translates mesh parts between scene data and memory, and builds each part's local matrix.
 * Decoding walks the map's entries, looks shape and pose names up in two tables, and reports bad
 * input as a ValueError that names the key. Encoding takes its names from the same tables, so both
 * directions agree.
 */
#include "host/render/MeshRenderer.h"

#include <array>
#include <utility>

#include "host/render/Light.h"

namespace qv {
namespace {

// Rows must stay in the order of PrimitiveShape: ShapeName indexes this table by the enum's value,
// while decoding searches it by name.
constexpr std::array<std::pair<const char*, PrimitiveShape>, kPrimitiveShapeCount> kShapes{{
    {"box", PrimitiveShape::Box},
    {"cylinder", PrimitiveShape::Cylinder},
    {"cone", PrimitiveShape::Cone},
    {"sphere", PrimitiveShape::Sphere},
    {"capsule", PrimitiveShape::Capsule},
    {"plane", PrimitiveShape::Plane},
}};

// Same rule as for the shapes: rows follow the order of PosePart, with None first, because
// PoseName indexes by value.
constexpr std::array<std::pair<const char*, PosePart>, 7> kPoses{{
    {"none", PosePart::None},
    {"body", PosePart::Body},
    {"leftArm", PosePart::LeftArm},
    {"rightArm", PosePart::RightArm},
    {"leftLeg", PosePart::LeftLeg},
    {"rightLeg", PosePart::RightLeg},
    {"tool", PosePart::Tool},
}};

template <class Table>
std::string NamesOf(const Table& table) {
    std::string names;
    for (auto& [name, value] : table) names += (names.empty() ? "" : ", ") + std::string(name);
    return names;
}

template <class Table>
auto ByName(const Table& table, const Value& v, const char* what) {
    // Only a word can match, and the match is exact, case included. Anything else ends in an error
    // that lists the accepted names.
    if (v.isWord())
        for (auto& [name, value] : table)
            if (v.text == name) return value;
    ThrowExpected(std::string(what) + " (" + NamesOf(table) + ")", v);
}

glm::vec4 DecodeColor(const Value& v) {
    // The numbers may arrive as a list or as a vector, so the count comes from whichever holds
    // them. Three numbers get alpha 1; any other count goes to the four-number decode.
    const std::size_t n = v.kind == Value::Kind::List ? v.list.size() : v.vector.size();
    if (n == 3) {
        const auto c = DecodeNumbers(v, 3);
        return {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]), 1.0f};
    }
    const auto c = DecodeNumbers(v, 4);
    return {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]), static_cast<float>(c[3])};
}

void DecodeEntry(MeshPart& part, const std::string& key, const Value& v, const DecodeContext& ctx, bool& hasShape) {
    if (key == "shape") {
        part.shape = ByName(kShapes, v, "a shape");
        hasShape = true;
    } else if (key == "position") {
        part.position = Codec<Vec3>::decode(v, ctx);
    } else if (key == "rotation") {
        part.rotation = Codec<Vec3>::decode(v, ctx);
    } else if (key == "scale") {
        part.scale = Codec<Vec3>::decode(v, ctx);
    } else if (key == "color") {
        part.color = DecodeColor(v);
    } else if (key == "pose") {
        part.pose = ByName(kPoses, v, "a pose");
    } else {
        throw ValueError("unknown mesh part key \"" + key + "\" (shape, position, rotation, scale, color, pose)");
    }
}

}  // namespace

glm::mat4 MeshPart::localMatrix() const {
    glm::mat4 m = glm::mat4_cast(EulerToQuat(rotation));
    // Scaling the rotation's columns applies scale first, then rotation, then position. With
    // scale.x = 2 and a 90 degree turn, a box's x edge at 0.5 moves out to 1 along its own axis
    // before it is turned.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(position, 1.0f);
    return m;
}

const char* ShapeName(PrimitiveShape shape) { return kShapes[static_cast<std::size_t>(shape)].first; }
const char* PoseName(PosePart pose) { return kPoses[static_cast<std::size_t>(pose)].first; }

MeshPart Codec<MeshPart>::decode(const Value& v, const DecodeContext& ctx) {
    if (v.kind != Value::Kind::Map) ThrowExpected("a mesh part {shape, position, rotation, scale, color, pose}", v);
    MeshPart part;
    bool hasShape = false;
    for (auto& [key, value] : v.map) {
        if (!key.isWord()) ThrowExpected("a key name", key);
        try {
            DecodeEntry(part, key.text, value, ctx, hasShape);
        } catch (const ValueError& e) {
            // Puts the key in front of the message, so an error deep in a value still tells which
            // entry of the part caused it.
            throw ValueError(key.text + ": " + e.what());
        }
    }
    // A new part already defaults to a box, so the flag is the only way to tell a missing shape
    // from a chosen one.
    if (!hasShape) throw ValueError("mesh part needs a \"shape\" (" + NamesOf(kShapes) + ")");
    return part;
}

Value Codec<MeshPart>::encode(const MeshPart& p) {
    std::vector<std::pair<Value, Value>> m;
    m.emplace_back(Value::Name("color"), Codec<glm::vec4>::encode(p.color));
    // None is left out because decoding starts from it, so a part without a pose reads back the
    // same.
    if (p.pose != PosePart::None) m.emplace_back(Value::Name("pose"), Value::Name(PoseName(p.pose)));
    m.emplace_back(Value::Name("position"), Codec<Vec3>::encode(p.position));
    m.emplace_back(Value::Name("rotation"), Codec<Vec3>::encode(p.rotation));
    m.emplace_back(Value::Name("scale"), Codec<Vec3>::encode(p.scale));
    m.emplace_back(Value::Name("shape"), Value::Name(ShapeName(p.shape)));
    return Value::Map(std::move(m));
}

void MeshRenderer::Describe(ClassInfo<MeshRenderer>& c) {
    c.field("parts", &MeshRenderer::parts).field("tint", &MeshRenderer::tint).field("castShadows", &MeshRenderer::castShadows);
}

void RegisterRenderClasses() {
    Registry::Add<MeshRenderer>("MeshRenderer");
    Registry::Add<Light>("Light");
}

}  // namespace qv
