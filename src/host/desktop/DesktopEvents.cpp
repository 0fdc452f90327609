#include "host/desktop/DesktopEvents.h"

#include "host/core/Application.h"
#include "host/desktop/KeyNames.h"
#include "host/input/Input.h"

namespace qv {

DesktopEvents::DesktopEvents() { Engine::current().AddSystem(this); }

DesktopEvents::~DesktopEvents() {
    if (Engine::exists()) Engine::current().RemoveSystem(this);
}

void DesktopEvents::SetGeometry(Vec2 windowSize, Vec2 drawableSize) {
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
            if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID) Mouse(TouchPhase::Moved, e.motion.x, e.motion.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: Finger(e.tfinger); break;
        case SDL_WINDOWEVENT: Window(e.window); break;
        default: break;
    }
}

void DesktopEvents::Key(const SDL_KeyboardEvent& key) {
    if (key.keysym.sym == SDLK_F11) {
        if (key.type == SDL_KEYDOWN && !key.repeat && onToggleFullscreen) onToggleFullscreen();
        return;
    }
    const std::string name(KeyNameFor(key.keysym.sym));
    if (name.empty() || key.repeat) return;
    Input& input = Input::current();
    if (key.type == SDL_KEYDOWN) {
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
}

void DesktopEvents::Mouse(TouchPhase phase, int x, int y) {
    if (phase == TouchPhase::Began) mouseDown_ = true;
    if (phase == TouchPhase::Ended) {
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

Vec2 DesktopEvents::FromWindow(float x, float y) const {
    const Vec2 scale = drawableSize_ / windowSize_;
    return {x * scale.x, (windowSize_.y - y) * scale.y};
}

}  // namespace qv
