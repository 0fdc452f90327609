#pragma once
// Timed routines: C++20 coroutines started on a component. They wait game seconds, one frame,
// or until a condition holds, and always resume on the main thread in the routine phase of a
// frame. They end when their object is destroyed or deactivated, or when stopped by handle; a
// stopped routine never runs again and its locals are destroyed.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace qv {

enum class RoutineWait { None, Frame, Seconds, Until };

class Routine {
public:
    struct promise_type {
        RoutineWait wait = RoutineWait::None;
        double resumeAt = 0.0;         // game time, for Seconds
        std::int64_t suspendedFrame = 0;
        std::function<bool()> until;   // for Until
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { if (handle_) handle_.destroy(); }

    // Hands the coroutine over to the scheduler.
    Handle release() { Handle h = handle_; handle_ = {}; return h; }

private:
    Handle handle_;
};

// Identifies a started routine; stays valid (and harmless) after the routine has ended.
struct RoutineHandle {
    std::uint64_t serial = 0;
    explicit operator bool() const { return serial != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// Awaitables. Their waits are in game time: with the time scale at 0 a WaitSeconds never ends,
// while NextFrame and WaitUntil still resume every frame.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace qv
