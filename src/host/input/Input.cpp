/*
 * Gathers key, touch, stick and pad input and serves it to the game through static calls on one
 * current instance. Key and touch events only queue up when they arrive; PollInput then applies
 * them together, so reads between two polls agree with each other. The joystick deflection skips
 * the queue and changes as soon as it is set. Axis values are worked out from the held keys on
 * each read.
 */
#include "host/input/Input.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace qv {
namespace {
Input* currentInput = nullptr;
constexpr std::array kNamedKeys{"space", "escape", "enter", "up", "down", "left", "right",
                                "pageup", "pagedown", "home", "end"};
}  // namespace

// The newest instance becomes the current one. An engine must already exist, because the
// constructor registers with it.
Input::Input() {
    currentInput = this;
    Engine::current().AddSystem(this);
}

Input::~Input() {
    // The engine may already be gone by now, and a newer instance may have become current; neither
    // is disturbed.
    if (Engine::exists()) Engine::current().RemoveSystem(this);
    if (currentInput == this) currentInput = nullptr;
}

Input& Input::current() {
    if (!currentInput) throw std::logic_error("no input system");
    return *currentInput;
}

bool Input::exists() { return currentInput != nullptr; }

bool Input::IsKeyName(std::string_view key) {
    // Single characters must be lower case letters or digits: "a" and "7" pass, "A" does not.
    if (key.size() == 1) return (key[0] >= 'a' && key[0] <= 'z') || (key[0] >= '0' && key[0] <= '9');
    for (const char* n : kNamedKeys)
        if (key == n) return true;
    return false;
}

bool Input::GetKey(std::string_view key) { return current().keys_.held(key); }
bool Input::GetKeyDown(std::string_view key) { return current().keys_.down(key); }
bool Input::GetKeyUp(std::string_view key) { return current().keys_.up(key); }
Vec2 Input::joystick() { return current().joystick_; }

Input::AxisKeys* Input::AxisNamed(std::string_view axis) {
    if (axis == "Horizontal") return &horizontal_;
    if (axis == "Vertical") return &vertical_;
    return nullptr;
}

float Input::GetAxisRaw(std::string_view axis) {
    const AxisKeys* keys = current().AxisNamed(axis);
    if (!keys) return 0.0f;
    auto held = [](const std::string& a, const std::string& b) { return GetKey(a) || GetKey(b); };
    // Each side counts once however many of its keys are held, and opposite sides cancel: d with
    // the left arrow gives 1 - 1 = 0.
    return (held(keys->positive, keys->positiveArrow) ? 1.0f : 0.0f) -
           (held(keys->negative, keys->negativeArrow) ? 1.0f : 0.0f);
}

bool Input::SetAxisKeys(std::string_view axis, std::string_view negative, std::string_view positive) {
    AxisKeys* keys = current().AxisNamed(axis);
    if (!keys || !IsKeyName(negative) || !IsKeyName(positive)) return false;
    keys->negative = std::string(negative);
    keys->positive = std::string(positive);
    return true;
}

std::string Input::AnyKeyDown() {
    const auto& down = current().keys_.allDown();
    if (down.empty()) return "";
    // The set has no order of its own, so taking the smallest name keeps the answer repeatable:
    // "space" wins over "w".
    return *std::min_element(down.begin(), down.end());
}

void Input::QueueKeyDown(std::string_view key) { keys_.QueueDown(key); }
void Input::QueueKeyUp(std::string_view key) { keys_.QueueUp(key); }
void Input::QueueKeyPress(std::string_view key) { keys_.QueuePress(key); }

int Input::touchCount() {
    const Input& in = current();
    return in.multiTouch_ ? static_cast<int>(in.touches_.size()) : std::min<int>(1, static_cast<int>(in.touches_.size()));
}

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) throw std::out_of_range("touch index " + std::to_string(index));
    return current().touches_[static_cast<std::size_t>(index)];
}

bool Input::multiTouchEnabled() { return current().multiTouch_; }
void Input::SetMultiTouchEnabled(bool enabled) { current().multiTouch_ = enabled; }

void Input::QueueTouch(int fingerId, TouchPhase phase, Vec2 position) { touchQueue_.push_back({fingerId, phase, position}); }

void Input::ApplyTouches() {
    // Fingers that lifted last frame are gone; the rest stand still unless an event moves them.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    // Runs before the events, so that a finger without one this frame reads as still, with no
    // movement.
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0.0f);
    }
    for (const TouchEvent& e : touchQueue_) {
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
        if (e.phase == TouchPhase::Began) {
            if (it == touches_.end()) touches_.push_back({e.fingerId, TouchPhase::Began, e.position, Vec2(0.0f)});
            continue;
        }
        if (it == touches_.end()) continue;  // moving or lifting a finger that is not down
        // Movement adds up over the frame's events: from x 10 to 14 and then 20 gives 4 + 6 = 10.
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        if (e.phase == TouchPhase::Moved) {
            // A finger that lands and moves in one frame still reads as Began, so the game does
            // not miss its start.
            if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
        } else {
            it->phase = e.phase;
        }
    }
    touchQueue_.clear();
}

void Input::PollInput() {
    ApplyTouches();
    keys_.Apply();
    pad_.Apply();
}

}  // namespace qv
