#pragma once
// The player's own settings: game speed, volumes, UI scale, the window, key bindings and the
// optional aids (wave preview, range rings, the attack marker, cycle statistics, pausing when
// the window loses focus). Kept apart from the save: a new game's reset leaves them as they
// are. Each default leaves the game exactly as it plays without settings.
#include <string>

#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class GameSettings final : public Component {
public:
    static constexpr int kMinSpeed = 1;
    static constexpr int kMaxSpeed = 3;

    int gameSpeed = 1;          // fixed 1/60 s frames per shown frame: 1, 2 or 3
    int musicVolume = 100;      // per cent, on top of the scene's own loudness and the master switch
    int effectVolume = 100;     // per cent, likewise for the sound effects
    int uiScale = 100;          // per cent, 75 to 150, the HUD and menus about their anchors
    bool fullScreen = false;
    int frameCap = 60;          // shown frames a second: 30, 60, or 0 for no cap
    std::string keyWalkUp = "w";
    std::string keyWalkDown = "s";
    std::string keyWalkLeft = "a";
    std::string keyWalkRight = "d";
    std::string keyBuy = "e";
    std::string keyPause = "escape";
    std::string keySpeed1 = "1";  // game speed 1x, 2x, 3x
    std::string keySpeed2 = "2";
    std::string keySpeed3 = "3";
    bool wavePreview = true;     // the next wave's monsters in the wave window during the countdown
    bool rangeRings = false;     // every tower's ring while the hero is near a tower plot or its menu is open
    bool attackMarker = true;    // an edge marker pointing to a building under attack off screen
    bool cycleStats = true;      // the end-of-cycle statistics in the win and lose scenes
    bool pauseOnFocusLoss = true;

    // The settings of the run (on the manager's object); none before the manager exists.
    static GameSettings* Current();

    static void Describe(ClassInfo<GameSettings>& c);
};

}  // namespace qv
