#pragma once
// What both faces set up the same way: where data and saves live, the log file, and the
// platform systems the game runs on (input, navigation, physics, audio, ads), made after the engine
// and gone before it.
#include <memory>
#include <stdexcept>

#include "host/ads/AdSystem.h"
#include "host/audio/AudioSystem.h"
#include "host/input/Input.h"
#include "host/navigation/Navigation.h"
#include "host/physics/Physics.h"
#include "host/platform/RunOptions.h"

namespace qv {

// A data folder given with --data-dir that cannot be made or written.
class DataFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Points the application at the run's data and content folders, opens the log file there, then
// opens the key-value store (which logs what it found in the save file). Throws DataFolderError
// when the folder asked for cannot be used; the default folder only warns (the run then keeps no
// saves: the store runs in memory).
void PrepareRun(const RunOptions& options);

struct PlatformSystems {
    Input input;
    NavigationWorld navigation;
    PhysicsWorld physics;
    AudioSystem audio;
    AdSystem ads;

    // The game's crowd steers thirty times a second: half the cost of every frame at 60, and
    // still within a thirtieth of a second.
    static constexpr float kCrowdRate = 30.0f;

    // A shown test video leaves by the viewer's close in the window; headless, by itself.
    explicit PlatformSystems(std::unique_ptr<AudioBackend> sound, AdVideoEnd videoEnd = AdVideoEnd::ClosesItself)
        : audio(std::move(sound)), ads(OpenAdNetwork(videoEnd)) {
        navigation.SetCrowdRate(kCrowdRate);
    }
};

}  // namespace qv
