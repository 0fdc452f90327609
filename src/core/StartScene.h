#pragma once
// The application's start: a game opened on any scene goes to the title menu first. A run that
// names its first scene (the command line, tests, benchmarks) starts there instead, entered as
// the scene flow enters it.
#include <string>

namespace qv {

class StartScene {
public:
    // Set by the application when no first scene was chosen.
    static inline bool isRedirectToMenu = false;

    // Runs once, when the first scene is about to be built.
    static void Initialize();
    // The manager's state as the scene-change routine into `sceneName` leaves it.
    static void EnterAsTheFlowWould(const std::string& sceneName);
};

}  // namespace qv
