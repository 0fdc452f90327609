#include "core/GameSettings.h"

#include <functional>
#include <optional>

#include "audio/MusicManager.h"
#include "core/GameManager.h"
#include "host/core/Application.h"
#include "host/core/Log.h"
#include "host/input/Input.h"
#include "host/storage/Storage.h"
#include "host/ui/Canvas.h"

namespace qv {
namespace {

using S = GameSettings;

struct NumberSetting {
    const char* name;
    int S::*field;
    int low, high;
};
struct SwitchSetting {
    const char* name;
    bool S::*field;
};
struct KeySetting {
    const char* name;
    std::string S::*field;
};

const NumberSetting kNumbers[] = {{"gameSpeed", &S::gameSpeed, S::kMinSpeed, S::kMaxSpeed},
                                  {"musicVolume", &S::musicVolume, 0, 100},
                                  {"effectVolume", &S::effectVolume, 0, 100},
                                  {"uiScale", &S::uiScale, S::kMinUiScale, S::kMaxUiScale}};
const SwitchSetting kSwitches[] = {{"fullScreen", &S::fullScreen},         {"wavePreview", &S::wavePreview},
                                   {"rangeRings", &S::rangeRings},         {"attackMarker", &S::attackMarker},
                                   {"cycleStats", &S::cycleStats},         {"pauseOnFocusLoss", &S::pauseOnFocusLoss}};
const KeySetting kKeys[] = {{"keyWalkUp", &S::keyWalkUp},     {"keyWalkDown", &S::keyWalkDown},
                            {"keyWalkLeft", &S::keyWalkLeft}, {"keyWalkRight", &S::keyWalkRight},
                            {"keyBuy", &S::keyBuy},           {"keyPause", &S::keyPause},
                            {"keySpeed1", &S::keySpeed1},     {"keySpeed2", &S::keySpeed2},
                            {"keySpeed3", &S::keySpeed3}};

std::string StoreKey(const char* name) { return std::string(GameSettings::kKeyPrefix) + name; }

bool IsFrameCap(int fps) { return fps == 0 || fps == 30 || fps == 60; }

void Refuse(const std::string& key, const std::string& found, const std::string& kept) {
    Log::Warning("设置 " + key + " 的值 " + found + " 无效，保留默认值 " + kept);
}

// The stored integer of `key` when it is one `valid` accepts; nothing (logged) otherwise.
std::optional<int> ReadInt(const KeyValueStore& store, const std::string& key, const std::string& kept,
                           const std::function<bool(int)>& valid) {
    if (!store.HasKey(key)) return std::nullopt;
    const std::optional<int> stored = store.FindInt(key);
    if (!stored) {
        Refuse(key, "\"" + store.GetString(key) + "\"（应为整数）", kept);
        return std::nullopt;
    }
    if (!valid(*stored)) {
        Refuse(key, std::to_string(*stored), kept);
        return std::nullopt;
    }
    return stored;
}

void ReadKey(const KeyValueStore& store, const KeySetting& s, GameSettings& settings) {
    const std::string key = StoreKey(s.name);
    if (!store.HasKey(key)) return;
    std::string& field = settings.*s.field;
    const std::optional<std::string> stored = store.FindString(key);
    if (!stored) Refuse(key, std::to_string(store.GetInt(key)) + "（应为按键名）", field);
    else if (!Input::IsKeyName(*stored)) Refuse(key, "\"" + *stored + "\"", field);
    else field = *stored;
}

}  // namespace

GameSettings* GameSettings::Current() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->gameObject().GetComponent<GameSettings>() : nullptr;
}

void GameSettings::Load() {
    const KeyValueStore& store = Storage::Settings();
    for (const NumberSetting& s : kNumbers) {
        int& field = this->*s.field;
        const auto inRange = [&s](int v) { return v >= s.low && v <= s.high; };
        if (auto v = ReadInt(store, StoreKey(s.name), std::to_string(field), inRange)) field = *v;
    }
    if (auto v = ReadInt(store, StoreKey("frameCap"), std::to_string(frameCap), IsFrameCap)) frameCap = *v;
    for (const SwitchSetting& s : kSwitches) {
        bool& field = this->*s.field;
        const auto isFlag = [](int v) { return v == 0 || v == 1; };
        if (auto v = ReadInt(store, StoreKey(s.name), field ? "1" : "0", isFlag)) field = *v == 1;
    }
    for (const KeySetting& s : kKeys) ReadKey(store, s, *this);
    Apply();
}

void GameSettings::Save() {
    KeyValueStore& store = Storage::Settings();
    for (const NumberSetting& s : kNumbers) store.SetInt(StoreKey(s.name), this->*s.field);
    store.SetInt(StoreKey("frameCap"), frameCap);
    for (const SwitchSetting& s : kSwitches) store.SetInt(StoreKey(s.name), this->*s.field ? 1 : 0);
    for (const KeySetting& s : kKeys) store.SetString(StoreKey(s.name), this->*s.field);
    store.Flush();
    Apply();
}

void GameSettings::Apply() const {
    Application::SetTargetFrameRate(frameCap > 0 ? frameCap : Application::kDefaultFrameRate);
    Application::SetFrameRateCapped(frameCap > 0);
    Application::SetFullScreenWanted(fullScreen);
    Canvas::SetScreenScale(static_cast<float>(uiScale) / 100.0f);
    if (Input::exists()) {
        Input::SetAxisKeys("Horizontal", keyWalkLeft, keyWalkRight);
        Input::SetAxisKeys("Vertical", keyWalkDown, keyWalkUp);
    }
    // Its own object's manager: this runs while the manager's object is being made.
    GameManager* gm = gameObject().GetComponent<GameManager>();
    if (MusicManager* music = gm ? gm->musicManager() : nullptr) music->RefreshVolume();
}

// The process-wide effects go back to the defaults with the run's settings.
void GameSettings::OnDestroy() {
    Application::SetTargetFrameRate(Application::kDefaultFrameRate);
    Application::SetFrameRateCapped(true);
    Canvas::SetScreenScale(1.0f);
}

float GameSettings::MusicShare() {
    const GameSettings* s = Current();
    return s ? static_cast<float>(s->musicVolume) / 100.0f : 1.0f;
}

float GameSettings::EffectShare() {
    const GameSettings* s = Current();
    return s ? static_cast<float>(s->effectVolume) / 100.0f : 1.0f;
}

std::string GameSettings::BuyKey() {
    const GameSettings* s = Current();
    return s ? s->keyBuy : "e";
}

std::string GameSettings::PauseKey() {
    const GameSettings* s = Current();
    return s ? s->keyPause : "escape";
}

void GameSettings::Describe(ClassInfo<GameSettings>& c) {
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
        .field("pauseOnFocusLoss", &S::pauseOnFocusLoss)
        .op("Load", &S::Load)
        .op("Save", &S::Save);
}

}  // namespace qv
