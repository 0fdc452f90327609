#pragma once
// The desktop face: the game in a window with the 3D view, keyboard, mouse and touch.
// Game frames stay fixed (RunOptions::frameTime, 1/60 s by default) as in the headless face:
// the loop runs as many as the wall clock asks, a few at most per shown frame (times the game
// speed: more frames, never longer ones), and shows the latest, at Application::targetFrameRate().
// With --script the console's commands run first (`frames N` runs and shows N game frames;
// `screenshot FILE` writes the frame as a PNG), then the game goes on until the window closes or
// the game quits.
#include <functional>

#include "host/headless/HeadlessFace.h"

namespace qv {

// Throws DesktopUnavailable (DesktopWindow.h) before the game starts when no window can be had.
int RunDesktop(const RunOptions& options, const std::function<void()>& registerClasses);

// How many fixed game frames the loop runs for `elapsed` more wall seconds, given the time not
// yet played (`backlog`, updated); never more than `maxFrames`, dropping the rest.
int FramesDue(double elapsed, double frameTime, int maxFrames, double& backlog);

// The game frames a shown frame runs for the frames the wall clock asks for: each of them as many
// times as the game speed (Application::gameSpeed), every one the same fixed frame.
int GameFramesToRun(int framesDue);

}  // namespace qv
