#pragma once
// The desktop's input source: takes SDL's events at the start of each frame (before Input
// applies its queue, so they count in the same frame) and turns them into the game's key
// names and touches. The mouse's left button is finger 0, touch-screen fingers 1 and up;
// positions become drawable pixels from the bottom left. Every pointer event goes to the UI's
// pointer handler first (Screen.h). Game controllers are opened as they are plugged in and feed
// the one pad the game reads (Gamepad.h): any of them moves its stick and presses its buttons.
// Closing the window asks the game to quit; losing the keyboard or being minimised tells the
// game (Engine::NotifyFocus), as does getting it back.
#include <functional>
#include <map>
#include <set>
#include <string>

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include "host/core/Engine.h"
#include "host/core/Math.h"
#include "host/desktop/Screen.h"

namespace qv {

class DesktopEvents final : public EngineSystem {
public:
    // Registers with the current engine; make it before Input so it runs first.
    DesktopEvents();
    ~DesktopEvents() override;

    // The window's size in its own units and in drawable pixels.
    void SetGeometry(Vec2 windowSize, Vec2 drawableSize);
    // Called for F11, and when the window's size changed (the face then reads the new sizes).
    std::function<void()> onToggleFullscreen;
    std::function<void()> onResized;

    void PollInput() override { Pump(); }
    void Pump();
    void Handle(const SDL_Event& event);

private:
    void Key(const SDL_KeyboardEvent& key);
    void ReleaseAllKeys();
    void Mouse(TouchPhase phase, int x, int y);
    void Finger(const SDL_TouchFingerEvent& finger);
    void Pointer(int fingerId, TouchPhase phase, Vec2 position);
    void Window(const SDL_WindowEvent& window);
    void OpenController(int deviceIndex);
    void CloseController(SDL_JoystickID id);
    void ControllerButton(const SDL_ControllerButtonEvent& button);
    void ControllerAxis(const SDL_ControllerAxisEvent& axis);
    Vec2 FromWindow(float x, float y) const;

    Vec2 windowSize_{1280.0f, 720.0f};
    Vec2 drawableSize_{1280.0f, 720.0f};
    std::set<std::string> heldKeys_;
    bool mouseDown_ = false;
    Vec2 lastMouse_{0.0f};
    std::map<SDL_FingerID, int> fingers_;  // SDL's finger -> our finger id
    std::set<int> claimed_;                // fingers whose press the UI took
    bool controllersReady_ = false;        // SDL's controller system is up
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    Vec2 stick_{0.0f};                     // the left stick as its axes last moved, -1..1, y up
};

}  // namespace qv
