/*
 * Apply turns queued events into changes of the held set, and only a real change counts: pressing
 * a control already held does not report it down again.
 */
#include "host/input/PressStates.h"

namespace qv {

void PressStates::QueuePress(std::string_view name) {
    queue_.push_back({std::string(name), true, false});
    queue_.push_back({std::string(name), false, true});
}

void PressStates::Apply() {
    down_.clear();
    up_.clear();
    std::vector<Event> later;
    for (Event& e : queue_) {
        if (e.deferred) {
            // Requeued without the flag, so the release happens on the next Apply.
            later.push_back({e.name, e.down, false});
            continue;
        }
        if (e.down) {
            if (held_.insert(e.name).second) down_.insert(e.name);
        } else if (held_.erase(e.name)) {
            up_.insert(e.name);
        }
    }
    queue_.swap(later);
}

}  // namespace qv
