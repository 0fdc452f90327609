#pragma once
// The command console that drives the game without a window: scenario tests, automation and
// the autoplay speak to the real game through it. One command a line; every command answers
// exactly one line ("ok", "ok VALUE" or "error: MESSAGE"), the log command printing its lines
// first. Errors in a command never end the run; bad game data does.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/console/FrameTimes.h"
#include "host/core/Log.h"
#include "host/core/Math.h"

namespace qv {

class Engine;
class Input;

class Console {
public:
    Console(Engine& engine, Input& input, double frameTime);

    // Runs one line and returns what to print: nothing for blank and comment lines.
    std::vector<std::string> Run(std::string_view line);

    // Set once `quit` was given or the game asked to quit.
    bool finished() const { return finished_; }
    int exitStatus() const { return exitStatus_; }

    // Commands a face adds (the desktop face's screenshot): gets the arguments, returns the answer.
    using Command = std::function<std::string(const std::vector<std::string>& args)>;
    void AddCommand(std::string name, Command command);

    // The screen `click` checks a button against: 1280 x 720 headless; the window's drawable
    // size on the desktop.
    static inline const Vec2 kHeadlessScreen{1280.0f, 720.0f};
    using ScreenSize = std::function<Vec2()>;
    void SetScreenSize(ScreenSize size);

    // Advances the game frame by frame; stops early if the game quits. Each frame's wall-clock
    // time goes into the `perf` figures: the game step headless, and on the desktop the step with
    // the rendering and the present, frame to frame.
    void AdvanceFrames(long count);
    const FrameTimes& frameTimes() const { return frameTimes_; }

private:
    std::string Execute(const std::vector<std::string>& args, std::vector<std::string>& out);
    std::string Seconds(const std::vector<std::string>& args);
    std::string Key(const std::vector<std::string>& args);
    std::string Joystick(const std::vector<std::string>& args);
    std::string Pad(const std::vector<std::string>& args);
    std::string TouchCommand(const std::vector<std::string>& args);
    std::string Click(const std::vector<std::string>& args);
    std::string Call(const std::vector<std::string>& args);
    std::string Get(const std::vector<std::string>& args);
    std::string Set(const std::vector<std::string>& args);
    std::string Spawn(const std::vector<std::string>& args);
    std::string CountOrList(const std::vector<std::string>& args, bool list);
    std::string LogLines(std::vector<std::string>& out);
    std::string Perf(const std::vector<std::string>& args);
    std::string Speed(const std::vector<std::string>& args);

    Engine& engine_;
    Input& input_;
    double frameTime_;
    LogCapture capture_;
    bool finished_ = false;
    int exitStatus_ = 0;
    ScreenSize screenSize_;
    std::vector<std::pair<std::string, Command>> extra_;
    FrameTimes frameTimes_;
};

}  // namespace qv
