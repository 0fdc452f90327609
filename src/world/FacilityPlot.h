#pragma once
// What the four facility buildings share on their plots: the foundation or the building shown,
// who counts as stepping on the plot, the purchase between waves, and the build's pulse and
// sound.
#include "core/GameManager.h"
#include "host/core/Component.h"

namespace qv {

namespace FacilityPlot {

constexpr float kBuildPulse = 1.5f;

// The built facility or its foundation, the other hidden.
void ShowBuilt(const Ref<GameObject>& realPart, const Ref<GameObject>& basementPart, bool built);
// Only the hero's own body counts: its pick-up and reach volumes are triggers.
bool IsHeroBody(const Collider& other);
// Takes the price, one of the manager's cost tables, and answers true when no wave is under way
// and the ledger holds all of it; otherwise changes nothing.
bool Buy(GameManager::PriceTable GameManager::*price);
// The height pulse on the facility and the build sound.
void Celebrate(GameObject& facility);
// The scene's UI manager; none outside a level.
UiManager* Ui();

}  // namespace FacilityPlot

}  // namespace qv
