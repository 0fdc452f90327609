#include "ui/SpeedButtonController.h"

#include <algorithm>
#include <string>

#include "core/GameManager.h"
#include "core/GameSettings.h"
#include "host/input/Input.h"
#include "host/ui/Text.h"
#include "ui/SettingsMenu.h"
#include "ui/UiManager.h"

namespace qv {

namespace {

// The settings of a running game. Asking never makes a manager where there is none: the window
// asks every shown frame, whatever scene runs.
GameSettings* RunningSettings() {
    GameManager* gm = GameManager::m_Instance.get();
    return gm ? gm->gameObject().GetComponent<GameSettings>() : nullptr;
}

// A setting from outside the range (an old or edited settings file) plays at the nearest speed.
int SettingSpeed(const GameSettings& settings) {
    return std::clamp(settings.gameSpeed, GameSettings::kMinSpeed, GameSettings::kMaxSpeed);
}

}  // namespace

int SpeedButtonController::LevelSpeed() {
    const GameSettings* settings = RunningSettings();
    if (!settings || GameManager::m_Instance->gameState != GameManager::GameState::MainScene) return 1;
    return SettingSpeed(*settings);
}

bool SpeedButtonController::ChooseSpeed(int speed) {
    GameSettings* settings = RunningSettings();
    if (!settings || speed < GameSettings::kMinSpeed || speed > GameSettings::kMaxSpeed) return false;
    settings->gameSpeed = speed;
    return true;
}

void SpeedButtonController::ChangeGameSpeed() {
    const GameSettings* settings = GameSettings::Current();
    if (!settings) return;
    const int current = SettingSpeed(*settings);
    ChooseSpeed(current == GameSettings::kMaxSpeed ? GameSettings::kMinSpeed : current + 1);
    if (UiManager* ui = GameManager::Instance()->uiManager()) ui->LightClickSFX();
    ShowSpeed();
}

void SpeedButtonController::Update() {
    ReadSpeedKeys();
    ShowSpeed();
}

void SpeedButtonController::ReadSpeedKeys() {
    const GameSettings* settings = GameSettings::Current();
    if (!settings || SettingsMenu::TakesKeys()) return;  // the open settings panel has the keys
    if (Input::GetKeyDown(settings->keySpeed1)) ChooseSpeed(1);
    else if (Input::GetKeyDown(settings->keySpeed2)) ChooseSpeed(2);
    else if (Input::GetKeyDown(settings->keySpeed3)) ChooseSpeed(3);
}

// Also what the settings panel or the console changed.
void SpeedButtonController::ShowSpeed() {
    const GameSettings* settings = GameSettings::Current();
    Text* label = speedLabel ? speedLabel->GetComponent<Text>() : nullptr;
    if (!settings || !label) return;
    const std::string shown = std::to_string(SettingSpeed(*settings)) + "x";
    if (label->text != shown) label->text = shown;
}

void SpeedButtonController::Describe(ClassInfo<SpeedButtonController>& c) {
    c.field("speedLabel", &SpeedButtonController::speedLabel).op("ChangeGameSpeed", &SpeedButtonController::ChangeGameSpeed);
}

}  // namespace qv
