/*
 * Draws a piece in with one push per frame on its physics body, looking both objects up afresh
 * after each wait.
 */
#include "world/PieceFetch.h"

#include "host/core/Engine.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"

namespace qv {

Routine PullPieceIn(Ref<GameObject> carrier, Ref<GameObject> item, float force, float arrival) {
    if (GameObject* piece = item.get()) {
        for (Collider* c : piece->GetComponents<Collider>()) c->SetEnabled(false);
        if (auto* body = piece->GetComponent<Rigidbody>()) {
            body->drag = 1.0f;
            body->useGravity = false;
        }
    }
    for (;;) {
        GameObject* piece = item.get();
        GameObject* puller = carrier.get();
        if (!piece || !puller) co_return;
        const Vec3 toCarrier = puller->transform().position() - piece->transform().position();
        // The arrival test comes before the push, so with a positive arrival distance a piece
        // lying exactly on its carrier is removed before normalize, which has no answer for a zero
        // vector.
        if (glm::length(toCarrier) < arrival) {
            Destroy(piece);
            co_return;
        }
        if (auto* body = piece->GetComponent<Rigidbody>()) body->AddForce(glm::normalize(toCarrier) * force);
        co_await NextFrame{};
    }
}

}  // namespace qv
