/*
 * Translates buttons to the names their press states are stored under, and shapes the stick.
 * Queued input becomes readable only in Apply.
 */
#include "host/input/Gamepad.h"

#include <array>
#include <utility>

namespace qv {
namespace {

constexpr std::array<std::pair<PadButton, std::string_view>, 9> kNames{{
    {PadButton::A, "a"},
    {PadButton::B, "b"},
    {PadButton::Start, "start"},
    {PadButton::LeftShoulder, "lb"},
    {PadButton::RightShoulder, "rb"},
    {PadButton::DpadUp, "dup"},
    {PadButton::DpadDown, "ddown"},
    {PadButton::DpadLeft, "dleft"},
    {PadButton::DpadRight, "dright"},
}};

}  // namespace

std::optional<PadButton> Gamepad::ButtonNamed(std::string_view name) {
    for (const auto& [button, n] : kNames)
        if (n == name) return button;
    return std::nullopt;
}

std::string_view Gamepad::NameOf(PadButton button) {
    for (const auto& [b, n] : kNames)
        if (b == button) return n;
    return {};
}

Vec2 Gamepad::WithDeadZone(Vec2 position) {
    const float length = glm::length(position);
    // A length of exactly kDeadZone counts as outside.
    if (!(length >= kDeadZone)) return Vec2(0.0f);  // NaN reads as centred too
    // A diagonal (1, 1) becomes about (0.71, 0.71); a length of 0.5 passes unchanged.
    return length > 1.0f ? position / length : position;
}

void Gamepad::ReleaseAll() {
    // Only queues the releases, so the buttons read as held until the next Apply.
    for (const std::string& name : buttons_.allHeld()) buttons_.QueueUp(name);
    queuedStick_ = Vec2(0.0f);
}

void Gamepad::Apply() {
    buttons_.Apply();
    stick_ = WithDeadZone(queuedStick_);
}

}  // namespace qv
