#include "host/desktop/DesktopWindow.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <SDL.h>
#include <epoxy/gl.h>

namespace qv {
namespace {

// SDL falls back to drawing nowhere when there is no display; that counts as no window
// unless it was asked for (SDL_VIDEODRIVER=offscreen, for tests and benchmarks).
bool OffscreenByDefault() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return driver && std::strcmp(driver, "offscreen") == 0 && !(asked && std::strcmp(asked, "offscreen") == 0);
}

// Mesa's software rasterisers pay about double for multisampling: there the frame rate wins.
bool SoftwareRasteriser() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer) return false;
    const std::string name = renderer;
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos;
}

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Whether a Wayland compositor could be reached at all: without any of these the Wayland client
// library only prints its complaint about XDG_RUNTIME_DIR.
bool WaylandReachable() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return Set("XDG_RUNTIME_DIR") || Set("WAYLAND_SOCKET") || (display && display[0] == '/');
}

// SDL tries its video drivers in order; Wayland is left out of that order when it cannot be
// reached, unless the user chose the drivers (SDL_VIDEODRIVER).
void SkipUnreachableWayland() {
    if (Set("SDL_VIDEODRIVER") || WaylandReachable()) return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name != "wayland") drivers += (drivers.empty() ? "" : ",") + name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

}  // namespace

DesktopWindow::DesktopWindow(const WindowOptions& options) {
    SkipUnreachableWayland();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw DesktopUnavailable(std::string("no video: ") + SDL_GetError());
    if (OffscreenByDefault()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw DesktopUnavailable("no display");
    }
    if (!(options.multisample && Open(options, 4)) && !Open(options, 0)) {
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw DesktopUnavailable("no OpenGL 3.3 window: " + why);
    }
}

bool DesktopWindow::Open(const WindowOptions& options, int samples) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) return false;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_ || epoxy_gl_version() < 33 || (samples > 0 && SoftwareRasteriser())) {
        if (context_) SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        context_ = nullptr;
        window_ = nullptr;
        return false;
    }
    SDL_GL_SetSwapInterval(0);  // the face paces its own frames
    if (samples > 0) glEnable(GL_MULTISAMPLE);
    return true;
}

DesktopWindow::~DesktopWindow() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 DesktopWindow::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

glm::ivec2 DesktopWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

bool DesktopWindow::isFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void DesktopWindow::SetFullscreen(bool full) { SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

void DesktopWindow::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace qv
