/*
 * Edits the current game settings through a list of rows addressed by number. Keys read in Update
 * and calls to Change end in the same place: a value is altered, saved at once, and Refresh
 * redraws the labels and focus marks. Key rows take two steps: Change only puts the row into
 * listening, and a later Update hands the pressed key to Bind. A listeningRow of -1 means no row
 * is waiting, and opening, closing or moving the focus cancels the wait.
 */
#include "ui/SettingsMenu.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "core/GameManager.h"
#include "core/GameSettings.h"
#include "host/core/GameObject.h"
#include "host/input/Input.h"
#include "host/ui/Text.h"
#include "ui/UiManager.h"

namespace qv {
namespace {

constexpr int kVolumeStep = 10;
constexpr int kScaleStep = 5;
constexpr std::array kFrameCaps{30, 60, 0};  // 0: no cap

// Relies on the order of SettingRow: the key rows must come last, from KeyWalkUp on. A plain row
// added after them would start listening for a key instead of changing.
bool IsKeyRow(SettingRow row) { return row >= SettingRow::KeyWalkUp; }

// Returns where the row's flag lives, or null for a row that is no switch. Change writes through
// it and ValueText reads it, so a new switch needs an entry only here.
bool* SwitchOf(GameSettings& s, SettingRow row) {
    switch (row) {
    case SettingRow::FullScreen: return &s.fullScreen;
    case SettingRow::WavePreview: return &s.wavePreview;
    case SettingRow::RangeRings: return &s.rangeRings;
    case SettingRow::AttackMarker: return &s.attackMarker;
    case SettingRow::CycleStats: return &s.cycleStats;
    case SettingRow::PauseOnFocusLoss: return &s.pauseOnFocusLoss;
    default: return nullptr;
    }
}

// The same for key rows; null marks a row without a key, which Bind relies on as it runs over all
// rows.
std::string* KeyOf(GameSettings& s, SettingRow row) {
    switch (row) {
    case SettingRow::KeyWalkUp: return &s.keyWalkUp;
    case SettingRow::KeyWalkDown: return &s.keyWalkDown;
    case SettingRow::KeyWalkLeft: return &s.keyWalkLeft;
    case SettingRow::KeyWalkRight: return &s.keyWalkRight;
    case SettingRow::KeyBuy: return &s.keyBuy;
    case SettingRow::KeyPause: return &s.keyPause;
    case SettingRow::KeySpeed1: return &s.keySpeed1;
    case SettingRow::KeySpeed2: return &s.keySpeed2;
    case SettingRow::KeySpeed3: return &s.keySpeed3;
    default: return nullptr;
    }
}

int Step(int value, int delta, int low, int high) { return std::clamp(value + delta, low, high); }

int NextFrameCap(int cap, int delta) {
    const auto at = std::find(kFrameCaps.begin(), kFrameCaps.end(), cap);
    // A cap not in the list, say 45, counts as 60: one step down gives 30 and one step up gives no
    // cap. The ends do not wrap.
    const int index = at == kFrameCaps.end() ? 1 : static_cast<int>(at - kFrameCaps.begin());
    return kFrameCaps[static_cast<std::size_t>(Step(index, delta, 0, static_cast<int>(kFrameCaps.size()) - 1))];
}

std::string OnOff(bool on) { return on ? "开" : "关"; }

void SetText(const Ref<GameObject>& go, const std::string& text) {
    if (GameObject* o = go.get())
        if (Text* t = o->GetComponent<Text>()) t->text = text;
}

// Takes the sound as a member function pointer so that the check for a manager stands in one
// place; without one it is silent.
void Sound(void (UiManager::*play)()) {
    GameManager* gm = GameManager::Instance();
    if (UiManager* ui = gm ? gm->uiManager() : nullptr) (ui->*play)();
}

}  // namespace

void SettingsMenu::Open() {
    if (GameObject* panel = realPart.get()) panel->SetActive(true);
    focusRow = 0;
    listeningRow = -1;
    Refresh();
    Sound(&UiManager::OpenMenuSFX);
}

void SettingsMenu::Close() {
    if (GameObject* panel = realPart.get()) panel->SetActive(false);
    listeningRow = -1;
    Sound(&UiManager::CloseMenuSFX);
}

bool SettingsMenu::IsOpen() const {
    const GameObject* panel = realPart.get();
    // Asks for the whole hierarchy, so a panel under a hidden parent counts as closed.
    return panel && panel->activeInHierarchy();
}

void SettingsMenu::Change(int row, int delta) {
    GameSettings* s = GameSettings::Current();
    if (!s || row < 0 || row >= kRowCount) return;
    const auto which = static_cast<SettingRow>(row);
    // A row changed by a direct call also takes the focus, so the keys go on from there.
    focusRow = row;
    if (IsKeyRow(which)) {
        // The direction does not matter for a key row, and nothing is saved until a key arrives.
        listeningRow = row;
        Refresh();
        return;
    }
    switch (which) {
    case SettingRow::GameSpeed: s->gameSpeed = Step(s->gameSpeed, delta, GameSettings::kMinSpeed, GameSettings::kMaxSpeed); break;
    // The step is clamped, so a volume of 95 goes up to 100, not 105.
    case SettingRow::MusicVolume: s->musicVolume = Step(s->musicVolume, delta * kVolumeStep, 0, 100); break;
    case SettingRow::EffectVolume: s->effectVolume = Step(s->effectVolume, delta * kVolumeStep, 0, 100); break;
    case SettingRow::UiScale:
        s->uiScale = Step(s->uiScale, delta * kScaleStep, GameSettings::kMinUiScale, GameSettings::kMaxUiScale);
        break;
    case SettingRow::FrameCap: s->frameCap = NextFrameCap(s->frameCap, delta); break;
    default:
        // A switch flips whichever way the step goes.
        if (bool* on = SwitchOf(*s, which)) *on = !*on;
        break;
    }
    s->Save();
    Refresh();
    Sound(&UiManager::LightClickSFX);
}

void SettingsMenu::MoveFocus(int delta) {
    listeningRow = -1;
    // Adding kRowCount keeps the remainder from going negative: from row 0 a step of -1 lands on
    // the last row.
    focusRow = (focusRow + delta + kRowCount) % kRowCount;
    Refresh();
}

// A key another row had goes to that row in exchange.
void SettingsMenu::Bind(GameSettings& settings, int row, const std::string& key) {
    std::string* bound = KeyOf(settings, static_cast<SettingRow>(row));
    if (!bound) return;
    // Must run before the new key is stored, as `bound` still holds the old one to give away. With
    // buy on "e" and pause on "p", binding "p" to buy leaves pause on "e". This way a key is not
    // left on two rows.
    for (int other = 0; other < kRowCount; ++other) {
        std::string* theirs = KeyOf(settings, static_cast<SettingRow>(other));
        if (theirs && theirs != bound && *theirs == key) *theirs = *bound;
    }
    *bound = key;
    settings.Save();
}

bool SettingsMenu::TakesKeys() {
    // Static, so callers need no reference to the menu; it is found by its object name, and no
    // such object means false.
    const GameObject* go = GameObject::Find(kObjectName);
    const SettingsMenu* menu = go ? go->GetComponent<SettingsMenu>() : nullptr;
    return menu && menu->IsOpen();
}

std::string SettingsMenu::KeyLabel(const std::string& key) {
    static const std::array<std::pair<const char*, const char*>, 11> named{{
        {"space", "空格"}, {"escape", "Esc"}, {"enter", "回车"}, {"up", "上箭头"}, {"down", "下箭头"},
        {"left", "左箭头"}, {"right", "右箭头"}, {"pageup", "PgUp"}, {"pagedown", "PgDn"}, {"home", "Home"},
        {"end", "End"}}};
    for (const auto& [name, shown] : named)
        if (key == name) return shown;
    std::string shown = key;
    // Keys without an entry above are shown in capitals, "w" as "W". The unsigned char parameter
    // matters, as toupper is undefined for negative values.
    std::transform(shown.begin(), shown.end(), shown.begin(), [](unsigned char c) { return std::toupper(c); });
    return shown;
}

std::string SettingsMenu::ValueText(GameSettings& s, SettingRow row) {
    switch (row) {
    case SettingRow::GameSpeed: return std::to_string(s.gameSpeed) + "x";
    case SettingRow::MusicVolume: return std::to_string(s.musicVolume) + "%";
    case SettingRow::EffectVolume: return std::to_string(s.effectVolume) + "%";
    case SettingRow::UiScale: return std::to_string(s.uiScale) + "%";
    case SettingRow::FrameCap: return s.frameCap > 0 ? std::to_string(s.frameCap) : "不限";
    default: break;
    }
    // At most one of the two lookups finds something, and a row that is neither gives an empty
    // text.
    if (const bool* on = SwitchOf(s, row)) return OnOff(*on);
    if (const std::string* key = KeyOf(s, row)) return KeyLabel(*key);
    return "";
}

void SettingsMenu::Refresh() {
    GameSettings* s = GameSettings::Current();
    for (int row = 0; row < kRowCount; ++row) {
        const auto index = static_cast<std::size_t>(row);
        // The label lists may be shorter than the rows; what lies beyond their end is skipped. The
        // focus marks are updated even without settings.
        if (s && index < valueGo.size())
            SetText(valueGo[index], row == listeningRow ? "请按键…" : ValueText(*s, static_cast<SettingRow>(row)));
        if (index < focusGo.size())
            if (GameObject* mark = focusGo[index].get()) mark->SetActive(row == focusRow);
    }
}

void SettingsMenu::ReadKeys() {
    // Closing is tested first, so a pause key bound to an arrow closes the menu rather than
    // moving. Escape closes it whatever the pause key is.
    if (Input::GetKeyDown("escape") || Input::GetKeyDown(GameSettings::PauseKey())) Close();
    else if (Input::GetKeyDown("up")) MoveFocus(-1);
    else if (Input::GetKeyDown("down")) MoveFocus(1);
    else if (Input::GetKeyDown("left")) Change(focusRow, -1);
    else if (Input::GetKeyDown("right") || Input::GetKeyDown("enter")) Change(focusRow, 1);
}

// A row waiting for its key takes the first key pressed; otherwise the keys move and change.
void SettingsMenu::Update() {
    if (!IsOpen() || !Input::exists()) return;
    if (listeningRow < 0) {
        ReadKeys();
        // Returning here keeps the key press that started the listening from being taken as the
        // new binding in the same call.
        return;
    }
    // ReadKeys does not run while a row listens, so a key reported here is bound and does not also
    // move the focus or close the menu.
    const std::string key = Input::AnyKeyDown();
    GameSettings* s = GameSettings::Current();
    if (key.empty() || !s) return;
    Bind(*s, listeningRow, key);
    // Reset after Bind, which needs the row, and before Refresh, which would otherwise still show
    // the prompt.
    listeningRow = -1;
    Refresh();
    Sound(&UiManager::LightClickSFX);
}

void SettingsMenu::Describe(ClassInfo<SettingsMenu>& c) {
    using M = SettingsMenu;
    c.field("realPart", &M::realPart)
        .field("valueGo", &M::valueGo)
        .field("focusGo", &M::focusGo)
        .field("focusRow", &M::focusRow)
        .field("listeningRow", &M::listeningRow)
        .op("Open", &M::Open)
        .op("Close", &M::Close)
        .op("Change", &M::Change)
        .op("MoveFocus", &M::MoveFocus);
}

}  // namespace qv
