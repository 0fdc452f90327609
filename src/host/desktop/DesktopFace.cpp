#include "host/desktop/DesktopFace.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <thread>

#include <SDL_events.h>
#include <SDL_timer.h>

#include "host/console/Console.h"
#include "host/core/Application.h"
#include "host/core/Engine.h"
#include "host/core/Errors.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Value.h"
#include "host/desktop/DesktopEvents.h"
#include "host/desktop/DesktopWindow.h"
#include "host/desktop/Renderer.h"
#include "host/desktop/Screen.h"
#include "host/input/Input.h"
#include "host/platform/Platform.h"
#include "host/storage/Storage.h"
#include "host/ui/UiSystem.h"

namespace qv {
namespace {

constexpr int kMaxFramesPerShow = 4;
using Clock = std::chrono::steady_clock;


// Everything that lives while the window is open, in the order it must be made.
struct Desktop {
    DesktopWindow& window;
    Engine& engine;
    DesktopEvents events;  // before Input: its events count in the same frame
    PlatformSystems systems{OpenDesktopAudio(), AdVideoEnd::WaitsForClose};
    Renderer renderer;

    Desktop(DesktopWindow& w, Engine& e) : window(w), engine(e) {
        events.onToggleFullscreen = [] { Application::SetFullScreenWanted(!Application::fullScreenWanted()); };
        events.onResized = [this] { Resized(); };
        renderer.SetPresent([this] { window.Swap(); });
        Resized();
    }
    // The window follows what the game (or the full-screen key) asked for.
    void FollowFullScreen() {
        const bool wanted = Application::fullScreenWanted();
        if (window.isFullscreen() != wanted) window.SetFullscreen(wanted);
    }
    void Resized() {
        const glm::ivec2 drawable = window.drawableSize();
        events.SetGeometry(window.windowSize(), Vec2(drawable));
        renderer.SetDrawableSize(drawable);
        Screen::SetSize(Vec2(drawable));
    }
};

// The on-screen UI: drawn over the scene, and the first to see the pointer. Its gestures take one
// pointer: the mouse, or the first finger on a touch screen.
void ConnectUi() {
    Screen::SetUiProvider([](Vec2 size) -> const UiDrawList& { return UiSystem::current().Build(size); });
    Screen::SetPointerHandler([](const PointerEvent& e) {
        if (e.fingerId > 1) return false;
        const PointerPhase phase = e.phase == TouchPhase::Began   ? PointerPhase::Down
                                   : e.phase == TouchPhase::Moved ? PointerPhase::Move
                                                                  : PointerPhase::Up;
        return UiSystem::current().HandlePointer(phase, e.position, Screen::size());
    });
}

void DisconnectUi() {
    Screen::SetUiProvider({});
    Screen::SetPointerHandler({});
}

std::string Screenshot(Renderer& renderer, const std::vector<std::string>& args) {
    if (args.size() != 1) throw std::runtime_error("usage: screenshot FILE");
    const std::string file = args[0].size() >= 2 && args[0].front() == '"' ? ParseValue(args[0]).text : args[0];
    renderer.Screenshot(file);
    return "ok " + file;
}

float ParsePixel(const std::string& s) {
    float v = 0.0f;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size()) throw std::runtime_error("bad pixel position: " + s);
    return v;
}

SDL_Event MouseEvent(const std::string& action, std::uint32_t windowId, int x, int y) {
    SDL_Event e{};
    if (action == "move") {
        e.type = SDL_MOUSEMOTION;
        e.motion = {SDL_MOUSEMOTION, SDL_GetTicks(), windowId, 0, SDL_BUTTON_LMASK, x, y, 0, 0};
        return e;
    }
    if (action != "down" && action != "up") throw std::runtime_error("usage: mouse down|move|up X Y");
    const bool down = action == "down";
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button = {e.type, SDL_GetTicks(), windowId, 0, SDL_BUTTON_LEFT, static_cast<Uint8>(down ? SDL_PRESSED : SDL_RELEASED),
                1, 0, x, y};
    return e;
}

// `mouse down|move|up X Y`: a left-button mouse event at drawable pixel (X, Y) from the bottom
// left, pushed into SDL's queue as the window's own, so the next frame takes it down the same
// path as a user's mouse. The pixel's centre maps back onto that pixel.
std::string MouseCommand(DesktopWindow& window, const std::vector<std::string>& args) {
    if (args.size() != 3) throw std::runtime_error("usage: mouse down|move|up X Y");
    const Vec2 size = window.windowSize();
    const Vec2 scale = size / Vec2(glm::max(window.drawableSize(), glm::ivec2(1)));
    const Vec2 pixel(ParsePixel(args[1]) + 0.5f, ParsePixel(args[2]) + 0.5f);
    const int x = static_cast<int>(std::floor(pixel.x * scale.x));
    const int y = static_cast<int>(std::floor(size.y - pixel.y * scale.y));
    SDL_Event e = MouseEvent(args[0], SDL_GetWindowID(window.sdl()), x, y);
    if (SDL_PushEvent(&e) < 0) throw std::runtime_error(std::string("cannot push the mouse event: ") + SDL_GetError());
    return "ok";
}

// `uirect PATH`: where a shown UI object lies on the screen, "(x, y, width, height)" in pixels.
std::string UiRectOf(const std::vector<std::string>& args) {
    if (args.size() != 1) throw std::runtime_error("usage: uirect PATH");
    const std::string path = args[0].size() >= 2 && args[0].front() == '"' ? ParseValue(args[0]).text : args[0];
    const GameObject* object = Engine::current().FindByPath(path);
    if (!object) throw std::runtime_error("no object at path '" + path + "'");
    const std::optional<UiRect> r = UiSystem::current().ScreenRect(*object, Screen::size());
    if (!r) throw std::runtime_error("'" + path + "' is not shown on a canvas");
    const auto f = [](float v) { return FormatFloat(v, true); };
    return "ok (" + f(r->x) + ", " + f(r->y) + ", " + f(r->width) + ", " + f(r->height) + ")";
}

void RunScript(Console& console, std::istream& script) {
    std::string line;
    while (!console.finished() && std::getline(script, line)) {
        for (const std::string& out : console.Run(line)) std::cout << out << '\n';
        std::cout.flush();
    }
}

// Plays until the window closes or the game quits.
void Play(Desktop& d, double frameTime) {
    const auto showEvery = [] { return std::chrono::duration<double>(1.0 / std::max(1, Application::targetFrameRate())); };
    double backlog = frameTime;  // the first pass shows a frame at once
    Clock::time_point last = Clock::now();
    while (!Application::isQuitRequested()) {
        d.FollowFullScreen();
        const Clock::time_point start = Clock::now();
        const int due = GameFramesToRun(
            FramesDue(std::chrono::duration<double>(start - last).count(), frameTime, kMaxFramesPerShow, backlog));
        last = start;
        for (int i = 0; i < due && !Application::isQuitRequested(); ++i) {
            d.renderer.SetDrawing(i == due - 1);
            d.engine.RunFrame(frameTime);
        }
        d.renderer.SetDrawing(true);
        if (due == 0) {
            d.events.Pump();
            d.renderer.Render();  // a shown frame with no game frame due: the latest again
        }
        const auto next = start + std::chrono::duration_cast<Clock::duration>(showEvery());
        if (Application::frameRateCapped() && Clock::now() < next) std::this_thread::sleep_until(next);
    }
}

std::uint64_t DesktopSeed(const RunOptions& options) {
    if (options.seed) return *options.seed;
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

int FramesDue(double elapsed, double frameTime, int maxFrames, double& backlog) {
    backlog += std::max(0.0, elapsed);
    // A frame nearly due runs now: wall-clock jitter would otherwise alternate 0 and 2 frames
    // per shown frame. The backlog may go a little below zero for it.
    const double early = 0.1 * frameTime;
    const auto due = static_cast<long long>(std::floor((backlog + early) / frameTime));
    if (due > maxFrames) {
        backlog = 0.0;  // too far behind: drop the rest rather than run in fast motion
        return maxFrames;
    }
    backlog -= static_cast<double>(due) * frameTime;
    return static_cast<int>(due);
}

int GameFramesToRun(int framesDue) { return framesDue * Application::gameSpeed(); }

int RunDesktop(const RunOptions& options, const std::function<void()>& registerClasses) {
    std::ifstream script;
    if (!options.script.empty()) {
        script.open(options.script);
        if (!script) throw std::runtime_error("cannot read script " + options.script);
    }
    WindowOptions shape;
    shape.width = options.windowWidth;
    shape.height = options.windowHeight;
    DesktopWindow window(shape);  // first: without it nothing else starts
    PrepareRun(options);
    Random::Seed(DesktopSeed(options));
    int status = 0;
    try {
        Engine engine;
        {
            Desktop desktop(window, engine);
            registerClasses();
            Console console(engine, desktop.systems.input, options.frameTime);
            console.AddCommand("screenshot", [&](const std::vector<std::string>& args) {
                return Screenshot(desktop.renderer, args);
            });
            console.AddCommand("mouse", [&](const std::vector<std::string>& args) { return MouseCommand(window, args); });
            console.AddCommand("uirect", UiRectOf);
            console.SetScreenSize(Screen::size);
            ConnectUi();
            engine.LoadFirstScene(options.firstScene);
            if (script.is_open()) RunScript(console, script);
            if (!console.finished()) Play(desktop, options.frameTime);
            engine.NotifyQuit();
            status = console.finished() ? console.exitStatus() : Application::quitStatus();
            engine.Shutdown();
        }
    } catch (const DataError& e) {
        Log::Error(e.what());
        status = 2;
    }
    DisconnectUi();
    Screen::SetSize(Screen::kDefaultSize);
    Storage::Close();
    Log::CloseFile();
    return status;
}

}  // namespace qv
