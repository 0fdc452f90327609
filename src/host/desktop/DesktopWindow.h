#pragma once
// The game's window with its OpenGL 3.3 core context (SDL2; GL functions through libepoxy).
// High-density aware: the drawable may hold more pixels than the window has units.
#include <stdexcept>
#include <string>

#include <SDL_video.h>

#include "host/core/Math.h"

namespace qv {

// No window can be had here (no display, no OpenGL 3.3): the caller may run headless instead.
class DesktopUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowOptions {
    std::string title = "Quorvale";
    int width = 1280;
    int height = 720;
    bool hidden = false;        // benchmarks and tests draw without showing
    bool multisample = true;    // smooth edges, when a GPU gives it (not on software rasterisers)
};

class DesktopWindow {
public:
    explicit DesktopWindow(const WindowOptions& options = {});  // throws DesktopUnavailable
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    Vec2 windowSize() const;
    glm::ivec2 drawableSize() const;
    bool isFullscreen() const;
    void SetFullscreen(bool full);
    void Swap();
    SDL_Window* sdl() const { return window_; }

private:
    bool Open(const WindowOptions& options, int samples);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

}  // namespace qv
