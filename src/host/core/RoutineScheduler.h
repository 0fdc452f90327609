#pragma once
// Keeps the started routines and resumes them in the routine phase of each frame: first those
// waiting a frame or a condition, then those whose game-time wait is over, each group in the
// order the routines were started. A routine never resumes in the frame it suspended in.
#include <cstdint>
#include <vector>

#include "host/core/Object.h"
#include "host/core/Routine.h"
#include "host/core/Time.h"

namespace qv {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    void RunPhase(const Clock& clock);
    void Clear();

    bool isRunning(RoutineHandle handle) const;
    std::size_t count() const;

private:
    struct Entry {
        std::uint64_t serial = 0;
        const Component* owner = nullptr;
        Ref<Component> ownerRef;
        Routine::Handle handle;
        bool running = false;
        bool stopped = false;
        bool finished = false;
    };

    void Resume(std::size_t index);
    void Finish(std::size_t index);
    bool Due(const Entry& e, const Clock& clock, bool timedPass) const;
    std::size_t IndexOf(std::uint64_t serial) const;

    std::vector<Entry> entries_;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace qv
