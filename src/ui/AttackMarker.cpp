/*
 * Points a small pool of markers at attacked buildings that are off screen. Each frame Update
 * walks the manager's buildings in order, MarkFor decides whether one needs a mark and where it
 * goes, and Show puts the next marker there. The assignment is made afresh every frame, so a
 * marker may pass from one building to another.
 */
#include "ui/AttackMarker.h"

#include <algorithm>
#include <cmath>

#include "combat/BuildingFunction.h"
#include "core/GameManager.h"
#include "core/GameSettings.h"
#include "host/render/Camera.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"

namespace qv {

namespace {

// Calls SetActive only on a change, as Update asks for the same state frame after frame.
void SetShown(GameObject* go, bool shown) {
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}

void Place(GameObject* go, Vec2 at) {
    if (auto* rect = go ? go->GetComponent<RectTransform>() : nullptr) rect->anchoredPosition = at;
}

}  // namespace

// No settings (a level built without the manager's object) play as the defaults: shown.
void AttackMarker::Update() {
    const GameSettings* settings = GameSettings::Current();
    GameManager* gm = GameManager::Instance();
    const Camera* camera = Camera::main();
    std::size_t used = 0;
    if (gm && camera && (!settings || settings->attackMarker)) {
        for (const Ref<GameObject>& go : gm->buildings) {
            if (used == markers.size()) break;
            GameObject* building = go.get();
            const auto* health = building ? building->GetComponent<BuildingFunction>() : nullptr;
            if (!health || !health->IsUnderAttack(kUnderAttackFor)) continue;
            Mark mark;
            if (!MarkFor(*camera, building->transform().position(), mark)) continue;
            if (GameObject* marker = markers[used++].get()) Show(*marker, mark);
        }
    }
    // With the setting off, or without a manager or camera, used is still 0 and this hides every
    // marker.
    for (std::size_t i = used; i < markers.size(); ++i) SetShown(markers[i].get(), false);
}

bool AttackMarker::MarkFor(const Camera& camera, const Vec3& building, Mark& mark) {
    const Vec2 screen = UiSystem::current().screenSize();
    const Vec3 p = camera.WorldToScreenPoint(building, screen);
    const bool inFront = p.z > 0.0f;
    if (inFront && p.x >= 0.0f && p.x <= screen.x && p.y >= 0.0f && p.y <= screen.y) return false;
    // Behind the camera the projection comes out mirrored through the centre.
    Vec2 way = (Vec2(p.x, p.y) - screen * 0.5f) * (inFront ? 1.0f : -1.0f);
    const float length = glm::length(way);
    // A building projected exactly onto the centre gives no direction; down is used, which also
    // avoids a division by zero.
    way = length > 0.0f ? way / length : Vec2(0.0f, -1.0f);
    const float scale = Canvas::ScaleFor(screen);
    // For a 1280 by 720 screen at scale 1 this is (600, 320). A way of (0.6, 0.8) reaches the side
    // after 1000 and the top after 400, so the marker sits at (240, 320).
    const Vec2 half = screen * (0.5f / scale) - Vec2(kEdgeInset);
    // Out along the way until the first of the inset edges.
    const float reachX = std::fabs(way.x) > 1e-6f ? half.x / std::fabs(way.x) : INFINITY;
    const float reachY = std::fabs(way.y) > 1e-6f ? half.y / std::fabs(way.y) : INFINITY;
    mark = {way * std::max(0.0f, std::min(reachX, reachY)), way};
    return true;
}

void AttackMarker::Show(GameObject& marker, const Mark& mark) {
    SetShown(&marker, true);
    Place(&marker, mark.at);
    Place(marker.FindChild("Pointer"), mark.toward * kPointerReach);
}

void AttackMarker::Describe(ClassInfo<AttackMarker>& c) { c.field("markers", &AttackMarker::markers); }

}  // namespace qv
