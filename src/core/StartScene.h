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
    // Set by the application: a scene it names starts from the player's save (or a new game's
    // defaults when there is none), as the title's continue or new game would have left it, so the
    // autosave writes the player's own progress back. Tests set up the manager themselves.
    static inline bool isReadingSave = false;

    // Runs once, when the first scene is about to be built.
    static void Initialize();
    // The manager's state as the scene-change routine into `sceneName` leaves it.
    static void EnterAsTheFlowWould(const std::string& sceneName);
    // The save read into the manager, outside any level and in the standard mode: the scene named
    // is entered afresh, never as the saved level.
    static void ReadSave();
};

}  // namespace qv
