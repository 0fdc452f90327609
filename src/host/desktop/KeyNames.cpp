/*
 * Turns an SDL key code into a key name, computing letters and digits from their code ranges and
 * searching a small table for the rest. The returned views point into string literals, so they
 * stay valid for the whole run.
 */
#include "host/desktop/KeyNames.h"

#include <array>
#include <utility>

namespace qv {
namespace {

constexpr std::array<std::pair<SDL_Keycode, std::string_view>, 14> kNamed{{
    {SDLK_SPACE, "space"},
    {SDLK_ESCAPE, "escape"},
    {SDLK_RETURN, "enter"},
    {SDLK_KP_ENTER, "enter"},
    {SDLK_RETURN2, "enter"},
    {SDLK_UP, "up"},
    {SDLK_DOWN, "down"},
    {SDLK_LEFT, "left"},
    {SDLK_RIGHT, "right"},
    {SDLK_PAGEUP, "pageup"},
    {SDLK_PAGEDOWN, "pagedown"},
    {SDLK_HOME, "home"},
    {SDLK_END, "end"},
    {SDLK_AC_BACK, "escape"},  // a phone's back button
}};

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";

}  // namespace

std::string_view KeyNameFor(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return kLetters.substr(static_cast<std::size_t>(key - SDLK_a), 1);
    if (key >= SDLK_0 && key <= SDLK_9) return kDigits.substr(static_cast<std::size_t>(key - SDLK_0), 1);
    // The keypad codes run 1 to 9 with 0 after 9, so 0 gets its own line; SDLK_KP_5 gives offset 4
    // + 1, the "5".
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return kDigits.substr(static_cast<std::size_t>(key - SDLK_KP_1 + 1), 1);
    if (key == SDLK_KP_0) return "0";
    for (auto& [code, name] : kNamed)
        if (code == key) return name;
    return {};
}

}  // namespace qv
