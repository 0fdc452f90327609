/*
 * Looks up the player's settings as a component on the game manager's object and lists every
 * setting by name for the class registry.
 */
#include "core/GameSettings.h"

#include "core/GameManager.h"

namespace qv {

GameSettings* GameSettings::Current() {
    GameManager* gm = GameManager::Instance();
    // Nothing is cached, so each call searches the manager's object again. Callers must check for
    // null, which comes back when there is no manager, as while the application quits.
    return gm ? gm->gameObject().GetComponent<GameSettings>() : nullptr;
}

void GameSettings::Describe(ClassInfo<GameSettings>& c) {
    using S = GameSettings;
    // Each string is tied to its member only here, so a new setting needs its own entry.
    c.field("gameSpeed", &S::gameSpeed)
        .field("musicVolume", &S::musicVolume)
        .field("effectVolume", &S::effectVolume)
        .field("uiScale", &S::uiScale)
        .field("fullScreen", &S::fullScreen)
        .field("frameCap", &S::frameCap)
        .field("keyWalkUp", &S::keyWalkUp)
        .field("keyWalkDown", &S::keyWalkDown)
        .field("keyWalkLeft", &S::keyWalkLeft)
        .field("keyWalkRight", &S::keyWalkRight)
        .field("keyBuy", &S::keyBuy)
        .field("keyPause", &S::keyPause)
        .field("keySpeed1", &S::keySpeed1)
        .field("keySpeed2", &S::keySpeed2)
        .field("keySpeed3", &S::keySpeed3)
        .field("wavePreview", &S::wavePreview)
        .field("rangeRings", &S::rangeRings)
        .field("attackMarker", &S::attackMarker)
        .field("cycleStats", &S::cycleStats)
        .field("pauseOnFocusLoss", &S::pauseOnFocusLoss);
}

}  // namespace qv
