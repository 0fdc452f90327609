/*
 * Translates gamepad buttons into game actions, polled once a frame. Each Update lays out the UI
 * afresh to find the topmost workable menu, then repairs the focus, moves it, draws the frame and
 * handles presses, in that order, since each step relies on the one before. The focus, its menu
 * and the frame persist between frames as references that may go empty, so they are checked again
 * each time. With no menu open, A goes to the land chunks instead.
 */
#include "ui/PadController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/GameManager.h"
#include "core/GameSettings.h"
#include "host/input/Input.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiLayout.h"
#include "host/ui/UiSystem.h"
#include "ui/PadMenu.h"
#include "ui/UiManager.h"
#include "world/ChunkController.h"

namespace qv {
namespace {

const glm::vec4 kFrameColour{1.0f, 0.93f, 0.35f, 1.0f};
constexpr float kFrameWidth = 5.0f;   // canvas pixels
constexpr float kFrameMargin = 7.0f;  // how far the frame stands out round the button

Vec2 Centre(const UiRect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

// The anchors are fractions of the parent's rectangle, and sizeDelta is added to the span between
// them.
RectTransform* AddRect(GameObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta) {
    auto* rect = o.AddComponent<RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = pivot;
    rect->anchoredPosition = Vec2(0.0f);
    rect->sizeDelta = sizeDelta;
    return rect;
}

// One side of the frame, along the edge of the frame's rectangle that the anchors name.
void AddBar(GameObject& frame, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size) {
    GameObject* bar = GameObject::Create(name, &frame);
    AddRect(*bar, anchorMin, anchorMax, pivot, size);
    bar->AddComponent<Image>()->color = kFrameColour;
}

GameObject* MakeFrame(GameObject& button) {
    GameObject* frame = GameObject::Create("PadFocus", &button);
    // Stretched over the whole button and larger by twice the margin: 14 pixels in each direction,
    // so a 100 by 40 button gets a 114 by 54 frame.
    AddRect(*frame, Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(2.0f * kFrameMargin));
    // Each bar stretches along its edge and is kFrameWidth thick across it. The pivot lies on that
    // same edge, so the bar grows inward.
    AddBar(*frame, "Top", {0, 1}, {1, 1}, {0.5f, 1}, {0, kFrameWidth});
    AddBar(*frame, "Bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, kFrameWidth});
    AddBar(*frame, "Left", {0, 0}, {0, 1}, {0, 0.5f}, {kFrameWidth, 0});
    AddBar(*frame, "Right", {1, 0}, {1, 1}, {1, 0.5f}, {kFrameWidth, 0});
    return frame;
}

}  // namespace

void PadController::Update() {
    const Gamepad& pad = Input::pad();
    if (!pad.connected()) {
        Unfocus();
        return;
    }
    // Speed and pause come before the menu search, so they work with a menu open too.
    ChangeSpeed(pad);
    if (pad.GetButtonDown(PadButton::Start)) PauseLevel();
    const Vec2 screen = UiSystem::current().screenSize();
    const OpenMenu open = FindOpenMenu(screen);
    if (!open.menu) {
        Unfocus();
        if (pad.GetButtonDown(PadButton::A)) BuyAtChunk();
        return;
    }
    // This may replace a focus that has gone, so it has to precede the move, which starts from the
    // focused button.
    KeepFocusIn(open);
    if (const std::optional<Vec2> direction = DpadDirection(pad)) MoveFocus(open, *direction);
    ShowHighlight();
    // If A and B go down in the same frame, A wins.
    if (pad.GetButtonDown(PadButton::A)) Press(focus.get(), screen);
    else if (pad.GetButtonDown(PadButton::B)) Press(open.menu->CloseButtonObject(), screen);
}

// The last menu drawn (the topmost) that has a button a player could press now.
PadController::OpenMenu PadController::FindOpenMenu(Vec2 screen) {
    std::vector<OpenMenu> shown;
    for (const UiElement& e : LayOutUi(screen)) {
        // A menu must be listed before its buttons are met, as a button whose owner is not in
        // `shown` yet is dropped. The buttons of a disabled PadMenu are dropped the same way.
        if (auto* m = e.object->GetComponent<PadMenu>(); m && m->enabled()) shown.push_back({m, {}});
        const Button* button = e.object->GetComponent<Button>();
        if (!button || !button->CanClick() || !UiSystem::OnScreen(e.rect, screen)) continue;
        const PadMenu* owner = e.object->GetComponentInParent<PadMenu>();
        for (OpenMenu& m : shown)
            if (m.menu == owner) m.buttons.push_back({e.object, e.rect});
    }
    // Menus without a pressable button are passed over, so a returned menu has at least one.
    // KeepFocusIn counts on that when it takes the front button.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (!it->buttons.empty()) return *it;
    return {};
}

// Gives one direction a frame, with y pointing up; if several go down at once, the first tested
// wins.
std::optional<Vec2> PadController::DpadDirection(const Gamepad& pad) {
    if (pad.GetButtonDown(PadButton::DpadUp)) return Vec2(0, 1);
    if (pad.GetButtonDown(PadButton::DpadDown)) return Vec2(0, -1);
    if (pad.GetButtonDown(PadButton::DpadLeft)) return Vec2(-1, 0);
    if (pad.GetButtonDown(PadButton::DpadRight)) return Vec2(1, 0);
    return std::nullopt;
}

void PadController::ChangeSpeed(const Gamepad& pad) {
    // Both shoulders in the same frame cancel out: 1 - 1 is 0 and nothing changes.
    const int step = (pad.GetButtonDown(PadButton::RightShoulder) ? 1 : 0) - (pad.GetButtonDown(PadButton::LeftShoulder) ? 1 : 0);
    GameSettings* settings = GameSettings::Current();
    if (step == 0 || !settings) return;
    settings->gameSpeed = std::clamp(settings->gameSpeed + step, GameSettings::kMinSpeed, GameSettings::kMaxSpeed);
}

void PadController::PauseLevel() {
    GameManager* gm = GameManager::Instance();
    // Outside the main scene state Start does nothing.
    if (!gm || gm->gameState != GameState::MainScene) return;
    if (UiManager* ui = gm->uiManager()) ui->ChangePauseState();
}

void PadController::BuyAtChunk() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // Every chunk is asked, and each decides in BuyIfReady whether it buys.
    for (auto& row : gm->Chunks)
        for (const Ref<GameObject>& cell : row)
            if (GameObject* go = cell.get())
                if (auto* chunk = go->GetComponent<ChunkController>()) chunk->BuyIfReady();
}

// As a click on it would, and only if a player could click it: shown, on the screen, and not
// covered by anything that would take the press (a finger at the middle of its visible part).
void PadController::Press(GameObject* button, Vec2 screen) {
    const UiSystem& ui = UiSystem::current();
    // An empty reason means pressable. This test must come before the next line, which
    // dereferences the rectangle without checking it.
    if (!button || !ui.WhyNotPressable(*button, screen).empty()) return;
    const UiRect r = *ui.ScreenRect(*button, screen);
    // Clips the button to the screen: one from x -20 to 80 is visible from 0 to 80, so it is
    // probed at 40.
    const Vec2 low = glm::max(Vec2(r.x, r.y), Vec2(0.0f));
    const Vec2 high = glm::min(Vec2(r.x + r.width, r.y + r.height), screen);
    Button* target = button->GetComponent<Button>();
    // Another button found at that point means this one is covered, and the press is dropped.
    if (ui.ButtonAt((low + high) * 0.5f, screen) == target) target->Click();
}

// A menu just shown takes the focus on its first button other than its close button; so does a
// focus whose button went.
void PadController::KeepFocusIn(const OpenMenu& open) {
    const bool inMenu = std::any_of(open.buttons.begin(), open.buttons.end(),
                                    [&](const Target& t) { return t.object == focus.get(); });
    // The same menu with its focused button still usable keeps the focus, so the d-pad's choice
    // survives from frame to frame.
    if (menu.get() == &open.menu->gameObject() && inMenu) return;
    menu = &open.menu->gameObject();
    const GameObject* close = open.menu->CloseButtonObject();
    auto first = std::find_if(open.buttons.begin(), open.buttons.end(), [&](const Target& t) { return t.object != close; });
    // If the close button is the only one, it takes the focus after all.
    focus = (first != open.buttons.end() ? *first : open.buttons.front()).object;
}

// To the nearest button whose centre lies that way, a step across counting double a step along.
void PadController::MoveFocus(const OpenMenu& open, Vec2 direction) {
    auto from = std::find_if(open.buttons.begin(), open.buttons.end(), [&](const Target& t) { return t.object == focus.get(); });
    if (from == open.buttons.end()) return;
    const Vec2 centre = Centre(from->rect);
    GameObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Target& t : open.buttons) {
        const Vec2 d = Centre(t.rect) - centre;
        const float along = glm::dot(d, direction);
        // Leaves out buttons behind or level with the focused one, and the focused one itself,
        // whose distance is 0.
        if (along < 1.0f) continue;
        // The cross product gives the sideways distance. Going right, a button at (100, 0) scores
        // 100 and one at (60, 30) scores 60 + 2 * 30 = 120, so the farther but straight one wins.
        const float score = along + 2.0f * std::fabs(d.x * direction.y - d.y * direction.x);
        if (score < bestScore) {
            bestScore = score;
            best = t.object;
        }
    }
    // With nothing that way the focus stays; it does not wrap round.
    if (best) focus = best;
}

void PadController::ShowHighlight() {
    GameObject* button = focus.get();
    if (!button) return;
    GameObject* frame = highlight.get();
    // The frame is a child of the button and goes when the button does, so a new one may be
    // needed.
    if (!frame || frame->isDestroying()) {
        highlight = MakeFrame(*button);
        return;
    }
    // The local layout is kept on the move, so the stretched anchors fit the frame to the new
    // button's size.
    if (frame->parent() != button) frame->SetParent(button, false);
}

// Runs every frame while no menu is open or no pad is connected, so it must cope with references
// already empty.
void PadController::Unfocus() {
    if (GameObject* frame = highlight.get()) Destroy(frame);
    highlight.reset();
    focus.reset();
    menu.reset();
}

void PadController::Describe(ClassInfo<PadController>& c) {
    c.field("focus", &PadController::focus).field("menu", &PadController::menu).field("highlight", &PadController::highlight);
}

}  // namespace qv
