#pragma once
// The game's key names (Input.h) for SDL's key codes; keys the game has no name for map to "".
#include <string_view>

#include <SDL_keycode.h>

namespace qv {

std::string_view KeyNameFor(SDL_Keycode key);

}  // namespace qv
