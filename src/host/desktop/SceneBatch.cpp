/*
 * Turns the scene's mesh renderers into one sorted instance list per primitive shape, ready for
 * instanced drawing. Collect clears the groups, Add poses each renderer's parts, Place files each
 * part by shape and kind, and Finish sorts the groups and joins them into batches_. The joined
 * order is casters, other opaque parts, then see-through ones, and the stored counts mark where
 * each run ends.
 */
#include "host/desktop/SceneBatch.h"

#include <algorithm>

#include "host/animation/Animator.h"
#include "host/core/Engine.h"
#include "host/desktop/Pose.h"

namespace qv {

// A scale of (2, 1, 1) gives (1, 2, 2), which points the same way as the true (0.5, 1, 1). The
// results are not unit length.
glm::mat3 NormalMatrix(const glm::mat4& model) {
    // The cofactor matrix is the inverse transpose times the determinant: the same directions,
    // and defined for flattened parts too. Mirrored matrices never get here (see Place).
    const Vec3 a(model[0]), b(model[1]), c(model[2]);
    return glm::mat3(glm::cross(b, c), glm::cross(c, a), glm::cross(a, b));
}

// The longest axis scales the whole sphere, so long thin parts get a generous radius: a box scaled
// (1, 4, 1) gets about 3.46 where 2.12 would do.
float BoundingRadius(PrimitiveShape shape, const glm::mat4& model) {
    // The farthest point of each unit shape from its centre.
    const float unit = shape == PrimitiveShape::Box       ? 0.8661f
                       : shape == PrimitiveShape::Capsule ? 1.0f
                       : shape == PrimitiveShape::Sphere  ? 0.5f
                                                          : 0.7072f;
    const float stretch = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    return unit * stretch;
}

// Clearing the vectors keeps their memory for the next frame. batches_ stays as it was until
// Finish.
void SceneBatch::Clear() {
    for (Groups& g : groups_) {
        g.casters.clear();
        g.others.clear();
        g.seeThrough.clear();
    }
}

void SceneBatch::Collect(const Engine& engine, const Vec3& eye) {
    Clear();
    for (const Component* c : engine.components()) {
        const MeshRenderer* r = GameObject::As<MeshRenderer>(c);
        if (r && !r->isDestroying() && r->isActiveAndEnabled()) Add(*r, eye);
    }
    Finish();
}

void SceneBatch::Add(const MeshRenderer& r, const Vec3& eye) {
    if (r.parts.empty()) return;
    const glm::mat4 world = r.transform().localToWorld();
    // Left empty when nothing animates the mesh, which the loop below takes as unposed.
    std::vector<glm::mat4> pose;
    if (const Animator* a = r.gameObject().GetComponentInParent<Animator>(); a && a->isActiveAndEnabled()) {
        const Motion motion = MotionForState(a->currentState());
        if (motion != Motion::None) pose = PoseParts(r.parts, motion, a->normalizedTime());
    }
    for (std::size_t i = 0; i < r.parts.size(); ++i) {
        const MeshPart& p = r.parts[i];
        // The pose acts in the object's space, after the part's own matrix and before the world's.
        const glm::mat4 local = pose.empty() ? p.localMatrix() : pose[i] * p.localMatrix();
        // The tint multiplies alpha too, so it alone can make a solid part see-through.
        Place(p.shape, world * local, p.color * r.tint, r.castShadows, eye);
    }
}

void SceneBatch::Place(PrimitiveShape shape, const glm::mat4& model, const glm::vec4& color, bool castShadows,
                       const Vec3& eye) {
    if (color.a <= 0.0f) return;
    PartInstance inst{model, color, glm::mat3(1.0f)};
    // Every unit shape is its own mirror image across X: a mirrored part is drawn unmirrored
    // with X flipped, which keeps its triangles wound the way culling expects.
    if (glm::determinant(glm::mat3(model)) < 0.0f) inst.model[0] = -inst.model[0];
    // Taken from the unmirrored matrix; a negative determinant would turn the normals inward.
    inst.normal = NormalMatrix(inst.model);
    Groups& g = groups_[static_cast<std::size_t>(shape)];
    const float distance = glm::distance(Vec3(model[3]), eye);
    // Keys sort ascending. See-through parts at 3 and 8 get -3 and -8, so the farther is drawn
    // first for blending, and they cast no shadow whatever castShadows says. Opaque parts go near
    // to far so the depth test rejects hidden pixels; adding the radius puts a floor at 2 with
    // radius 20 (22) after a crate at 5 with radius 1 (6).
    if (color.a < 1.0f) g.seeThrough.push_back({-distance, inst});
    else (castShadows ? g.casters : g.others).push_back({distance + BoundingRadius(shape, model), inst});
}

void SceneBatch::Finish() {
    auto append = [](std::vector<Keyed>& from, std::vector<PartInstance>& to) {
        // Stable, so parts at equal keys keep their gathered order and don't flicker between
        // frames.
        std::stable_sort(from.begin(), from.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        for (const Keyed& k : from) to.push_back(k.instance);
    };
    for (std::size_t s = 0; s < groups_.size(); ++s) {
        Groups& g = groups_[s];
        ShapeBatch& b = batches_[s];
        b.instances.clear();
        append(g.casters, b.instances);
        // Each count is taken right after its group is appended: 3 casters, 2 others and 1
        // see-through give casters 3, opaque 5 and 6 instances.
        b.casters = b.instances.size();
        append(g.others, b.instances);
        b.opaque = b.instances.size();
        append(g.seeThrough, b.instances);
    }
}

std::size_t SceneBatch::partCount() const {
    std::size_t n = 0;
    for (const ShapeBatch& b : batches_) n += b.instances.size();
    return n;
}

}  // namespace qv
