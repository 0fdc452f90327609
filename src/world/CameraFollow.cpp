/*
 * Measures the offset once in Start, from where both objects then stand, and reapplies it to the
 * target's position in every Update; without a target the object stays put.
 */
#include "world/CameraFollow.h"

namespace qv {

void CameraFollow::Start() {
    if (GameObject* t = target.get()) offset = transform().position() - t->transform().position();
}

void CameraFollow::Update() {
    if (GameObject* t = target.get()) transform().SetPosition(t->transform().position() + offset);
}

void CameraFollow::Describe(ClassInfo<CameraFollow>& c) {
    c.field("target", &CameraFollow::target).field("offset", &CameraFollow::offset);
}

}  // namespace qv
