#pragma once
// The headless face: the same game with no window and no audio device, a fixed frame time and a
// seeded random engine, driven by console commands from a script or standard input.
#include <functional>
#include <iosfwd>

#include "host/platform/RunOptions.h"

namespace qv {

// Runs until the input ends or `quit`; returns the exit status. Bad game data is reported on
// stderr and in the log, and gives status 2.
int RunHeadless(const RunOptions& options, std::istream& commands, std::ostream& answers,
                const std::function<void()>& registerClasses);

// Reads and checks every scene and template; prints the problems; 0 when there are none.
int CheckData(const RunOptions& options, std::ostream& report, const std::function<void()>& registerClasses);

}  // namespace qv
