/*
 * Drains SDL's event queue and turns it into key, touch and pad input for the game. Pump passes
 * each event to Handle, which routes it by type; mouse and finger events are converted to drawable
 * pixels and meet in Pointer, which decides between the UI and the game. The class remembers held
 * keys, the mouse press, live fingers and open controllers, so that repeated presses and stray
 * releases are dropped and losing the focus can undo what is still held.
 */
#include "host/desktop/DesktopEvents.h"

#include <algorithm>
#include <optional>

#include <SDL.h>

#include "host/core/Application.h"
#include "host/core/Log.h"
#include "host/desktop/KeyNames.h"
#include "host/input/Input.h"

namespace qv {

namespace {

// Buttons not listed give nullopt, and ControllerButton then ignores the event altogether.
std::optional<PadButton> PadButtonFor(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
        default: return std::nullopt;
    }
}

}  // namespace

// Controllers already plugged in arrive as added events once the system is up.
DesktopEvents::DesktopEvents() {
    Engine::current().AddSystem(this);
    controllersReady_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!controllersReady_) Log::Warning(std::string("no game controllers: ") + SDL_GetError());
}

DesktopEvents::~DesktopEvents() {
    // The controllers are closed while SDL's controller system is still up, and that system is
    // shut down only if the constructor started it. The engine may already be gone by now, hence
    // the check before unregistering.
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
    if (controllersReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (Engine::exists()) Engine::current().RemoveSystem(this);
}

void DesktopEvents::SetGeometry(Vec2 windowSize, Vec2 drawableSize) {
    // At least one unit each way, since FromWindow divides by the window size.
    windowSize_ = glm::max(windowSize, Vec2(1.0f));
    drawableSize_ = glm::max(drawableSize, Vec2(1.0f));
}

void DesktopEvents::Pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
}

void DesktopEvents::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: Application::Quit(0); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: Key(e.key); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touch screens also send made-up mouse events; their fingers come on their own.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                Mouse(e.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended, e.button.x, e.button.y);
            break;
        case SDL_MOUSEMOTION:
            // Motion counts only during a press, so a hovering mouse produces no touch.
            if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID) Mouse(TouchPhase::Moved, e.motion.x, e.motion.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: Finger(e.tfinger); break;
        case SDL_WINDOWEVENT: Window(e.window); break;
        case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: CloseController(e.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: ControllerButton(e.cbutton); break;
        case SDL_CONTROLLERAXISMOTION: ControllerAxis(e.caxis); break;
        default: break;
    }
}

void DesktopEvents::Key(const SDL_KeyboardEvent& key) {
    // F11 stays out of the game's input, and ignoring repeats makes holding it toggle only once.
    if (key.keysym.sym == SDLK_F11) {
        if (key.type == SDL_KEYDOWN && !key.repeat && onToggleFullscreen) onToggleFullscreen();
        return;
    }
    const std::string name(KeyNameFor(key.keysym.sym));
    if (name.empty() || key.repeat) return;
    Input& input = Input::current();
    if (key.type == SDL_KEYDOWN) {
        // The set pairs presses with releases: a second press of a held key queues nothing, and a
        // release queues only if its press is still recorded. A key let go after ReleaseAllKeys is
        // therefore not released twice.
        if (heldKeys_.insert(name).second) input.QueueKeyDown(name);
    } else if (heldKeys_.erase(name)) {
        input.QueueKeyUp(name);
    }
}

// A window that loses the keyboard never hears the releases: let go of everything.
void DesktopEvents::ReleaseAllKeys() {
    for (const std::string& name : heldKeys_) Input::current().QueueKeyUp(name);
    heldKeys_.clear();
    if (mouseDown_) {
        mouseDown_ = false;
        Pointer(0, TouchPhase::Canceled, lastMouse_);
    }
    // Clearing the stored stick matters because ControllerAxis sends both axes together; an old y
    // would otherwise return with the next x event.
    stick_ = Vec2(0.0f);
    Input::pad().ReleaseAll();
}

void DesktopEvents::OpenController(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning("game controller " + std::to_string(deviceIndex) + " could not be opened: " + SDL_GetError());
        return;
    }
    // The added event carries a device index, while SDL's later events name the controller by
    // instance id, so the map is keyed by that id.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (!controllers_.emplace(id, controller).second) {
        SDL_GameControllerClose(controller);  // already open: SDL counts its openings
        return;
    }
    const char* name = SDL_GameControllerName(controller);
    Log::Info(std::string("game controller plugged in: ") + (name ? name : "unnamed"));
    Input::pad().SetConnected(true);
}

// What the controller held lets go; the pad stays connected while another one is plugged in.
void DesktopEvents::CloseController(SDL_JoystickID id) {
    auto it = controllers_.find(id);
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    // Nothing here records which controller pressed what, so the one shared pad is released as a
    // whole.
    stick_ = Vec2(0.0f);
    Input::pad().ReleaseAll();
    Input::pad().SetConnected(!controllers_.empty());
}

void DesktopEvents::ControllerButton(const SDL_ControllerButtonEvent& b) {
    const std::optional<PadButton> button = PadButtonFor(b.button);
    if (!button) return;
    Gamepad& pad = Input::pad();
    pad.SetConnected(true);
    if (b.type == SDL_CONTROLLERBUTTONDOWN) pad.QueueButtonDown(*button);
    else pad.QueueButtonUp(*button);
}

// SDL's axes run from -32768 to 32767 with y down; the game's stick is -1..1 with y up.
void DesktopEvents::ControllerAxis(const SDL_ControllerAxisEvent& a) {
    // The clamp is for the low end: -32768 / 32767 comes out slightly below -1.
    const float value = std::clamp(static_cast<float>(a.value) / 32767.0f, -1.0f, 1.0f);
    if (a.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = value;
    else if (a.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = -value;
    else return;
    Input::pad().SetConnected(true);
    Input::pad().QueueStick(stick_);
}

void DesktopEvents::Mouse(TouchPhase phase, int x, int y) {
    if (phase == TouchPhase::Began) mouseDown_ = true;
    if (phase == TouchPhase::Ended) {
        // A release without a recorded press is dropped, such as one arriving after the focus loss
        // has already canceled the touch.
        if (!mouseDown_) return;
        mouseDown_ = false;
    }
    lastMouse_ = FromWindow(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
    Pointer(0, phase, lastMouse_);
}

void DesktopEvents::Finger(const SDL_TouchFingerEvent& f) {
    const Vec2 pos(f.x * drawableSize_.x, (1.0f - f.y) * drawableSize_.y);
    if (f.type == SDL_FINGERDOWN) {
        int id = 1;
        // A new finger gets one more than the highest id in use, or 1 if there is none. With 1 and
        // 2 down, lifting 1 makes the next finger 3, so live fingers never share an id.
        for (auto& [sdlId, ours] : fingers_) id = std::max(id, ours + 1);
        fingers_[f.fingerId] = id;
        Pointer(id, TouchPhase::Began, pos);
        return;
    }
    auto it = fingers_.find(f.fingerId);
    if (it == fingers_.end()) return;
    const int id = it->second;
    if (f.type == SDL_FINGERUP) fingers_.erase(it);
    Pointer(id, f.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved, pos);
}

// The press decides who owns the whole gesture. The handler sees every event, but its answer
// counts only for Began; later phases follow claimed_. A press taken by the UI stays with it when
// dragged off, and one the game got stays with the game when dragged over the UI. The claim is
// read before it is erased, so the final event still goes to the same owner.
void DesktopEvents::Pointer(int fingerId, TouchPhase phase, Vec2 position) {
    const bool claimed = claimed_.contains(fingerId);
    bool taken = false;
    if (const auto& handler = Screen::pointerHandler()) taken = handler(PointerEvent{fingerId, phase, position});
    if (phase == TouchPhase::Began && taken) claimed_.insert(fingerId);
    const bool toUi = phase == TouchPhase::Began ? taken : claimed;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) claimed_.erase(fingerId);
    if (toUi) return;
    Input::current().QueueTouch(fingerId, phase, position);
}

void DesktopEvents::Window(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Releases are queued before the game hears that it lost the focus.
            ReleaseAllKeys();
            Engine::current().NotifyFocus(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED: Engine::current().NotifyFocus(false); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Engine::current().NotifyFocus(true); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (onResized) onResized();
            break;
        case SDL_WINDOWEVENT_CLOSE: Application::Quit(0); break;
        default: break;
    }
}

// Scales window units to pixels and flips y. With a 1280x720 window and 2560x1440 pixels, the
// point (0.5, 0.5) at the top left becomes (1, 1439).
Vec2 DesktopEvents::FromWindow(float x, float y) const {
    const Vec2 scale = drawableSize_ / windowSize_;
    return {x * scale.x, (windowSize_.y - y) * scale.y};
}

}  // namespace qv
