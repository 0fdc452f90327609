#include "host/desktop/DesktopFace.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

#include "host/Application.h"
#include "host/Console.h"
#include "host/Engine.h"
#include "host/Errors.h"
#include "host/Input.h"
#include "host/Log.h"
#include "host/Platform.h"
#include "host/Random.h"
#include "host/Storage.h"
#include "host/Value.h"
#include "host/desktop/DesktopEvents.h"
#include "host/desktop/DesktopWindow.h"
#include "host/desktop/Renderer.h"
#include "host/desktop/Screen.h"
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
    PlatformSystems systems{OpenDesktopAudio()};
    Renderer renderer;

    Desktop(DesktopWindow& w, Engine& e) : window(w), engine(e) {
        events.onToggleFullscreen = [this] { window.ToggleFullscreen(); };
        events.onResized = [this] { Resized(); };
        renderer.SetPresent([this] { window.Swap(); });
        Resized();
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
        const Clock::time_point start = Clock::now();
        const int due = FramesDue(std::chrono::duration<double>(start - last).count(), frameTime, kMaxFramesPerShow, backlog);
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
        if (Clock::now() < next) std::this_thread::sleep_until(next);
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

int RunDesktop(const RunOptions& options, const std::function<void()>& registerClasses) {
    std::ifstream script;
    if (!options.script.empty()) {
        script.open(options.script);
        if (!script) throw std::runtime_error("cannot read script " + options.script);
    }
    DesktopWindow window;  // first: without it nothing else starts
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
