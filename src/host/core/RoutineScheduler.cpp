/*
 * Suspends, resumes and destroys the routines. An awaitable writes its kind of wait into the
 * coroutine's promise, Due reads it in RunPhase, Resume runs the coroutine to its next wait, and
 * Finish destroys it. Entries stay in serial order and are erased only at the end of RunPhase and
 * Clear, so an index holds while routines run; neither may be called from inside a routine.
 */
#include "host/core/RoutineScheduler.h"

#include <algorithm>

#include "host/core/Component.h"
#include "host/core/Engine.h"
#include "host/core/Errors.h"
#include "host/core/Log.h"

namespace qv {
namespace {
// Float sums of frame times drift: 60 frames of 1/60 s must count as one second.
constexpr double kTimeEpsilon = 1e-6;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The coroutine held so far is destroyed first, and the source is emptied so that only one
        // Routine destroys the new one.
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    const Clock& clock = Engine::current().clock();
    auto& p = h.promise();
    p.wait = RoutineWait::Seconds;
    // An absolute game time: 1.5 seconds awaited at time 2.0 gives 3.5.
    p.resumeAt = clock.time + seconds;
    p.suspendedFrame = clock.frameCount;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = RoutineWait::Frame;
    p.suspendedFrame = Engine::current().clock().frameCount;
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = RoutineWait::Until;
    // Copied into the promise, so RunPhase can test it each frame. await_ready has already tried
    // it once, and a condition true at that point does not suspend at all.
    p.until = condition;
    p.suspendedFrame = Engine::current().clock().frameCount;
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    Entry e;
    e.serial = nextSerial_++;
    e.owner = owner;
    e.ownerRef = owner;
    e.handle = h;
    entries_.push_back(e);
    const std::uint64_t serial = e.serial;
    // The first stretch runs right here, up to the first wait, so the routine may already have
    // ended when the caller gets its handle.
    Resume(entries_.size() - 1);
    return RoutineHandle{serial};
}

std::size_t RoutineScheduler::IndexOf(std::uint64_t serial) const {
    // Serials grow with the index, so a binary search finds the entry.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), serial,
                               [](const Entry& e, std::uint64_t s) { return e.serial < s; });
    // lower_bound stops at the first serial not below the wanted one: among 3, 5 and 9, a search
    // for 7 lands on 9 and must count as not found.
    if (it == entries_.end() || it->serial != serial) return kNone;
    return static_cast<std::size_t>(it - entries_.begin());
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    const std::size_t i = IndexOf(handle.serial);
    // Empty handles end here too, since serials start at 1.
    if (i == kNone || entries_[i].finished) return;
    entries_[i].stopped = true;
    if (!entries_[i].running) Finish(i);  // a routine stopping itself ends at its next wait
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.owner != owner || e.finished) continue;
        // A running coroutine must not be destroyed, so it is only marked, and Resume finishes it
        // once it suspends.
        e.stopped = true;
        if (!e.running) Finish(i);
    }
}

void RoutineScheduler::Resume(std::size_t index) {
    Routine::Handle h = entries_[index].handle;
    entries_[index].running = true;
    h.resume();  // may start further routines: entries_ can grow, so re-index afterwards
    Entry& e = entries_[index];
    e.running = false;
    if (h.done() || e.stopped) Finish(index);
}

void RoutineScheduler::Finish(std::size_t index) {
    Entry& e = entries_[index];
    if (e.finished) return;
    // Set before the destroy below, because destructors of the routine's locals may call Stop or
    // StopAll again.
    e.finished = true;
    Routine::Handle h = e.handle;
    e.handle = {};
    // Copied out first: the promise is part of the coroutine and goes away with destroy().
    std::exception_ptr error = h.promise().exception;
    h.destroy();
    if (!error) return;
    try {
        std::rethrow_exception(error);
    } catch (const DataError&) {
        // Data errors travel on to whoever called Start, Stop or RunPhase; other exceptions are
        // logged and end only this routine.
        throw;
    } catch (const std::exception& ex) {
        Log::Error(std::string("routine ended by an exception: ") + ex.what());
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
}

bool RoutineScheduler::Due(const Entry& e, const Clock& clock, bool timedPass) const {
    if (e.finished || e.running) return false;
    const auto& p = e.handle.promise();
    // Also holds back a wait of 0 seconds until a later frame.
    if (p.suspendedFrame >= clock.frameCount) return false;
    if (timedPass) return p.wait == RoutineWait::Seconds && clock.time + kTimeEpsilon >= p.resumeAt;
    if (p.wait == RoutineWait::Frame) return true;
    return p.wait == RoutineWait::Until && p.until && p.until();
}

void RoutineScheduler::RunPhase(const Clock& clock) {
    // Routines started during this phase lie beyond `n` and wait for the next one; Start has
    // already run their first stretch.
    const std::size_t n = entries_.size();
    for (bool timedPass : {false, true}) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!Due(entries_[i], clock, timedPass)) continue;
            if (!entries_[i].ownerRef) {  // owner gone without stopping us: never resume
                Finish(i);
                continue;
            }
            Resume(i);
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return e.finished; });
}

void RoutineScheduler::Clear() {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // A routine still executing cannot be destroyed and keeps its entry.
        if (entries_[i].finished || entries_[i].running) continue;
        entries_[i].stopped = true;
        try {
            Finish(i);
        } catch (...) {
            // Tearing down: a routine's own failure no longer matters.
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return e.finished; });
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const {
    const std::size_t i = IndexOf(handle.serial);
    return i != kNone && !entries_[i].finished;
}

std::size_t RoutineScheduler::count() const {
    // Finished entries linger until the next sweep, so the vector's size would count too many.
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.finished; }));
}

}  // namespace qv
