#pragma once
// The settings panel, over the title menu and the level's pause overlay: a row for each of the
// player's settings, changed by its buttons (- and +, or the row's own button for a switch or a
// key), or by the keys: up and down move between the rows, left and right (or enter) change the
// one marked, escape (or the pause key) closes. A key row's button waits for the next key pressed
// and binds it; a key another row had takes that row the old one, so no two actions share a key.
// Each change is saved at once.
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class GameSettings;

// The panel's rows, in their order for the keys.
enum class SettingRow {
    GameSpeed, MusicVolume, EffectVolume, UiScale, FullScreen, FrameCap,
    WavePreview, RangeRings, AttackMarker, CycleStats, PauseOnFocusLoss,
    KeyWalkUp, KeyWalkDown, KeyWalkLeft, KeyWalkRight, KeyBuy, KeyPause, KeySpeed1, KeySpeed2, KeySpeed3,
};

class SettingsMenu final : public Component {
public:
    static constexpr int kRowCount = static_cast<int>(SettingRow::KeySpeed3) + 1;
    static constexpr const char* kObjectName = "Settings";  // the scene object the panel is on

    Ref<GameObject> realPart;              // the panel, hidden while closed
    std::vector<Ref<GameObject>> valueGo;  // by row: the text showing its value
    std::vector<Ref<GameObject>> focusGo;  // by row: the mark of the row the keys change
    int focusRow = 0;
    int listeningRow = -1;  // the key row waiting for a key, or -1

    void Open();
    void Close();
    bool IsOpen() const;
    // Steps a number or a choice by `delta` (its own step: 10 % of volume, 5 % of scale, one speed
    // or frame cap), flips a switch, or makes a key row wait for its key; then saves.
    void Change(int row, int delta);
    void MoveFocus(int delta);

    // Whether an open settings panel in the scene reads the keys now (the game's own keys wait).
    static bool TakesKeys();
    // How a key shows on the panel: "W", "Esc", "空格"...
    static std::string KeyLabel(const std::string& key);

    void Update() override;

    static void Describe(ClassInfo<SettingsMenu>& c);

private:
    void Refresh();
    void Bind(GameSettings& settings, int row, const std::string& key);
    void ReadKeys();
    static std::string ValueText(GameSettings& settings, SettingRow row);
};

}  // namespace qv
