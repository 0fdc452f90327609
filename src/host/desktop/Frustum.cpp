#include "host/desktop/Frustum.h"

namespace qv {

Frustum::Frustum(const glm::mat4& m) {
    // Each clip-space bound (-w <= x <= w and so on) is a plane in world space: rows of the matrix.
    const glm::mat4 t = glm::transpose(m);
    planes_ = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (glm::vec4& p : planes_) p /= glm::length(Vec3(p));
}

bool Frustum::Sees(const Vec3& centre, float radius) const {
    for (const glm::vec4& p : planes_)
        if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
}

std::size_t AppendVisible(const std::vector<PartInstance>& from, std::size_t first, std::size_t last,
                          PrimitiveShape shape, const Frustum& frustum, std::vector<PartInstance>& to) {
    const std::size_t before = to.size();
    for (std::size_t i = first; i < last; ++i)
        if (frustum.Sees(Vec3(from[i].model[3]), BoundingRadius(shape, from[i].model))) to.push_back(from[i]);
    return to.size() - before;
}

}  // namespace qv
