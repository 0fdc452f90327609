/*
 * Holds one shared record of the UI's pixel size and two hooks for the whole process, which the
 * static setters replace and the getters read back.
 */
#include "host/desktop/Screen.h"

namespace qv {
namespace {

struct State {
    Vec2 size = Screen::kDefaultSize;
    Screen::UiProvider ui;
    Screen::PointerHandler pointer;
};

State& state() {
    // Built on the first call and then shared by every accessor.
    static State s;
    return s;
}

}  // namespace

Vec2 Screen::size() { return state().size; }
void Screen::SetSize(Vec2 pixels) { state().size = pixels; }
void Screen::SetUiProvider(UiProvider provider) { state().ui = std::move(provider); }
const Screen::UiProvider& Screen::uiProvider() { return state().ui; }
void Screen::SetPointerHandler(PointerHandler handler) { state().pointer = std::move(handler); }
const Screen::PointerHandler& Screen::pointerHandler() { return state().pointer; }

}  // namespace qv
