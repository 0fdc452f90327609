#pragma once
// Named controls (keys, a pad's buttons) pressed, held and released, as the game reads them:
// events wait in a queue until the input phase applies them, so a control pressed reads as
// pressed for exactly that frame.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace qv {

class PressStates {
public:
    bool held(std::string_view name) const { return held_.contains(std::string(name)); }
    bool down(std::string_view name) const { return down_.contains(std::string(name)); }
    bool up(std::string_view name) const { return up_.contains(std::string(name)); }
    const std::unordered_set<std::string>& allHeld() const { return held_; }
    const std::unordered_set<std::string>& allDown() const { return down_; }

    void QueueDown(std::string_view name) { queue_.push_back({std::string(name), true, false}); }
    void QueueUp(std::string_view name) { queue_.push_back({std::string(name), false, false}); }
    void QueuePress(std::string_view name);  // down next frame, up the frame after

    // The input phase: last frame's presses and releases are over, the queued ones happen.
    void Apply();

private:
    struct Event {
        std::string name;
        bool down;
        bool deferred;  // a press's release waits one frame
    };
    std::vector<Event> queue_;
    std::unordered_set<std::string> held_, down_, up_;
};

}  // namespace qv
