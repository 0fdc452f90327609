/*
 * Runs a controller's state machine and calls the events of its clips. An Update with game time to
 * spend takes at most one transition, then advances the state's time and calls the events passed
 * on the way. Awake, Update and the parameter and state calls go through Ready, which loads the
 * controller when its name has changed, so even a const getter may fill `run_`. Events can reach
 * back in to play another state, swap the controller or destroy the animator, so CallEvent checks
 * after each call whether to go on.
 */
#include "host/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "host/core/Engine.h"
#include "host/core/Errors.h"
#include "host/core/Log.h"

namespace qv {
namespace {

// The same allowance as timed waits: a moment reached by summing frame times is not missed
// by rounding.
constexpr double kEpsilon = 1e-6;
// A hitch over a tiny looping clip, or a huge speed, must not call its events without end.
constexpr double kMaxLoopsPerFrame = 1000;
// A separate cap on calls, since the loops allowed above multiply by the events in the clip: 1000
// loops of 5 events would be 5000 calls.
constexpr int kMaxEventsPerFrame = 1000;

bool Passes(const AnimatorCondition& c, double value) {
    using Test = AnimatorCondition::Test;
    switch (c.test) {
        case Test::IsTrue:
        case Test::Triggered: return value != 0.0;
        case Test::IsFalse: return value == 0.0;
        case Test::Greater: return value > c.value;
        case Test::Less: return value < c.value;
        case Test::Equals: return value == c.value;
        case Test::NotEquals: return value != c.value;
    }
    return false;
}

}  // namespace

// ---- Parameters

void Animator::SetBool(const std::string& name, bool value) {
    if (int i = Parameter(name, {ParameterType::Bool}, "SetBool"); i >= 0) run_.values[i] = value ? 1.0 : 0.0;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (int i = Parameter(name, {ParameterType::Float}, "SetFloat"); i >= 0) run_.values[i] = value;
}

void Animator::SetInteger(const std::string& name, int value) {
    if (int i = Parameter(name, {ParameterType::Int}, "SetInteger"); i >= 0) run_.values[i] = value;
}

void Animator::SetTrigger(const std::string& name) {
    if (int i = Parameter(name, {ParameterType::Trigger}, "SetTrigger"); i >= 0) run_.values[i] = 1.0;
}

void Animator::ResetTrigger(const std::string& name) {
    if (int i = Parameter(name, {ParameterType::Trigger}, "ResetTrigger"); i >= 0) run_.values[i] = 0.0;
}

bool Animator::GetBool(const std::string& name) const {
    const int i = Parameter(name, {ParameterType::Bool, ParameterType::Trigger}, "GetBool");
    return i >= 0 && run_.values[i] != 0.0;
}

float Animator::GetFloat(const std::string& name) const {
    const int i = Parameter(name, {ParameterType::Float}, "GetFloat");
    return i >= 0 ? static_cast<float>(run_.values[i]) : 0.0f;
}

int Animator::GetInteger(const std::string& name) const {
    const int i = Parameter(name, {ParameterType::Int}, "GetInteger");
    return i >= 0 ? static_cast<int>(run_.values[i]) : 0;
}

int Animator::Parameter(const std::string& name, std::initializer_list<ParameterType> accepted,
                        const char* use) const {
    if (!Ready()) {
        WarnOnce(Who() + "has no controller; " + use + "(\"" + name + "\") does nothing");
        return -1;
    }
    const int i = run_.controller->FindParameter(name);
    if (i < 0) {
        WarnOnce(Who() + "controller '" + controller.name + "' has no parameter '" + name + "'");
        return -1;
    }
    const ParameterType type = run_.controller->parameters[i].type;
    if (std::find(accepted.begin(), accepted.end(), type) == accepted.end()) {
        WarnOnce(Who() + use + "(\"" + name + "\"): that parameter is a " + ParameterTypeName(type));
        return -1;
    }
    return i;
}

// ---- State

void Animator::Play(const std::string& state) {
    if (!Ready()) {
        WarnOnce(Who() + "has no controller; Play(\"" + state + "\") does nothing");
        return;
    }
    const int i = run_.controller->FindState(state);
    if (i < 0) {
        WarnOnce(Who() + "controller '" + controller.name + "' has no state '" + state + "'");
        return;
    }
    // Entering the state already playing restarts it from 0.
    Enter(i);
}

const std::string& Animator::currentState() const {
    static const std::string none;
    return Ready() ? State().name : none;
}

bool Animator::isInState(std::string_view state) const { return Ready() && State().name == state; }

float Animator::stateTime() const { return Ready() ? static_cast<float>(run_.time) : 0.0f; }

float Animator::normalizedTime() const {
    if (!Ready()) return 0.0f;
    const double n = run_.time / State().length;
    if (!State().loop) return static_cast<float>(std::min(n, 1.0));
    // Two and a quarter loops give 0.25. A sum just short of a whole loop, such as 1.9999999,
    // counts as 2 and would give a tiny negative, hence the clamp to 0.
    return static_cast<float>(std::max(0.0, n - std::floor(n + kEpsilon)));
}

bool Animator::Ready() const {
    if (run_.loadedName != controller.name || (!run_.controller && !controller.empty())) Reload();
    return run_.controller != nullptr;
}

void Animator::Reload() const {
    std::shared_ptr<const AnimatorController> loaded;
    if (!controller.empty()) loaded = AnimatorController::Load(controller.name);  // DataError ends the run
    run_.controller = loaded;
    run_.loadedName = controller.name;
    run_.values.clear();
    run_.state = -1;
    if (!loaded) return;
    // Values are stored by parameter index, in the controller's order; conditions look them up the
    // same way.
    for (const AnimatorParameter& p : loaded->parameters) run_.values.push_back(p.initial);
    Enter(loaded->defaultState);
}

void Animator::Enter(int state) const {
    run_.state = state;
    run_.time = 0.0;
    run_.timeBefore = 0.0;
    run_.freshlyEntered = true;
    // Counted even when the same state is entered again, which comparing state indices would miss;
    // CallEvent uses it to notice that an event changed the playback.
    ++run_.entries;
}

// ---- The frame

void Animator::Awake() { Ready(); }

void Animator::Update() {
    // Game time, unrounded (Time::deltaTime() as a double): sums of it land on clip moments.
    const double dt = Engine::current().clock().frameDelta;
    if (dt <= 0.0 || !Ready()) return;
    // The transition is judged on the time reached last frame, and a state entered here gets the
    // whole of this frame's time.
    TakeTransition();
    Advance(dt);
}

void Animator::TakeTransition() {
    for (const AnimatorTransition& t : run_.controller->transitions) {
        if (!Holds(t)) continue;
        // Triggers are spent by the transition that is taken; one that does not hold leaves them
        // set. The first transition that holds wins, so the controller's order is the priority.
        for (const AnimatorCondition& c : t.when)
            if (c.test == AnimatorCondition::Test::Triggered) run_.values[c.parameter] = 0.0;
        Enter(t.to);
        return;
    }
}

bool Animator::Holds(const AnimatorTransition& t) const {
    if (t.from == AnimatorTransition::kAnyState) {
        // Without this, an any-state transition whose condition stays true would re-enter its own
        // state each frame and keep it near its start.
        if (t.to == run_.state && !t.toSelf) return false;
    } else if (t.from != run_.state) {
        return false;
    }
    if (t.exitTime && !ExitTimeReached(*t.exitTime)) return false;
    // all_of is true for an empty list, so a transition without conditions follows from its exit
    // time alone, or at once if it has none.
    return std::all_of(t.when.begin(), t.when.end(),
                       [this](const AnimatorCondition& c) { return Passes(c, run_.values[c.parameter]); });
}

bool Animator::ExitTimeReached(double exitTime) const {
    const AnimatorState& s = State();
    const double now = run_.time / s.length;
    // Time is not clamped at the clip's end, so an exit time above 1 can be reached here: 1.5 on a
    // 2 second clip means 3 seconds.
    if (!s.loop) return now + kEpsilon >= exitTime;
    const double fraction = now - std::floor(now + kEpsilon);
    if (fraction + kEpsilon >= exitTime) return true;
    // Passed during the last advance: the only way an exit time of 1 (a loop's end) is reached.
    const double before = run_.timeBefore / s.length;
    // Compares how many exit moments lie behind each time. For an exit time of 1, going from 0.95
    // to 1.05 loops gives floor(0.05) = 0 against floor(-0.05) = -1, so it was passed; from 1.05
    // to 1.15 both are 0.
    return std::floor(now - exitTime + kEpsilon) > std::floor(before - exitTime + kEpsilon);
}

void Animator::Advance(double gameSeconds) {
    const std::shared_ptr<const AnimatorController> keep = run_.controller;  // an event may switch it
    const AnimatorState& state = State();
    const double from = run_.time;
    // A negative `speed` counts as 0, so it holds the clip still.
    const double to = from + gameSeconds * std::max(speed, 0.0f) * state.speed;
    const bool includeStart = run_.freshlyEntered;
    run_.timeBefore = from;
    // Stored before the events are called: one that plays another state resets the time, and
    // writing it afterwards would overwrite that.
    run_.time = to;
    run_.freshlyEntered = false;
    FireEvents(state, from, to, includeStart);
}

// Calls the events at moments in (from, to] of the state's time line, or [from, to] right after
// it was entered. A looping clip's event at `t` has a moment at t + k * length for every loop k.
void Animator::FireEvents(const AnimatorState& state, double from, double to, bool includeStart) {
    if (state.events.empty()) return;
    // This frame's high bound is the next frame's low bound, so a moment on the border is not
    // called twice. Right after entry the bound drops below 0 to let in events at time 0, even
    // when the speed is 0.
    const double low = includeStart ? -kEpsilon : from + kEpsilon;
    const double high = to + kEpsilon;
    if (high <= low) return;
    double firstLoop = 0.0, lastLoop = 0.0;
    if (state.loop) {
        lastLoop = std::floor(high / state.length);
        // For a 2 second clip going from 3.5 to 6.25, loops 1 to 3 are visited and an event at 1.0
        // has moments 3, 5 and 7, of which 5 is called. Past the cap the earliest loops are
        // dropped and the latest kept.
        firstLoop = std::max({0.0, std::floor(low / state.length), lastLoop - kMaxLoopsPerFrame + 1});
    }
    // Counted in whole numbers: past 2^53 adding one to a double loop number changes nothing, and
    // a time that is not finite leaves no loops at all.
    const double span = lastLoop - firstLoop;
    if (!(span >= 0.0)) return;
    const int loops = static_cast<int>(std::min(span, kMaxLoopsPerFrame - 1)) + 1;
    int called = 0;
    for (int k = 0; k < loops; ++k) {
        const double loop = firstLoop + k;
        for (const AnimationEvent& event : state.events) {
            const double moment = loop * state.length + event.time;
            if (moment <= low || moment > high) continue;
            if (++called > kMaxEventsPerFrame || !CallEvent(state, event)) return;
        }
    }
}

// Returns false when the animator must stop calling events this frame.
bool Animator::CallEvent(const AnimatorState& state, const AnimationEvent& event) {
    struct Target {
        Ref<Component> component;
        const OpInfo* op;
    };
    // Taken first: a call may add or remove components.
    std::vector<Target> targets;
    for (const auto& owned : gameObject().components()) {
        const Component& c = *owned;
        if (c.isDestroying()) continue;
        const ClassInfoBase* cls = Registry::FindByType(typeid(c));
        if (const OpInfo* op = cls ? cls->FindOp(event.op, 0) : nullptr) targets.push_back({owned.get(), op});
    }
    if (targets.empty()) {
        WarnOnce(Who() + "event '" + event.op + "' of state '" + state.name +
                 "' reaches no component with an operation " + event.op + "()");
        return true;
    }
    // The call may destroy this animator, so the reference is tested before StillPlaying reads its
    // members.
    const Ref<Animator> self(this);
    const unsigned entries = run_.entries;
    for (const Target& t : targets) {
        Component* c = t.component.get();
        if (!c || c->isDestroying()) continue;
        try {
            t.op->invoke(c, {}, SceneContext{});
        } catch (const DataError&) {
            throw;
        } catch (const std::exception& e) {
            Log::Error(Who() + "event '" + event.op + "' on " + std::string(c->className()) + ": " + e.what());
        }
        if (!self || !StillPlaying(entries)) return false;
    }
    return true;
}

bool Animator::StillPlaying(unsigned entries) const {
    return !isDestroying() && !gameObject().isDestroying() && isActiveAndEnabled() && run_.entries == entries &&
           run_.loadedName == controller.name;
}

void Animator::WarnOnce(const std::string& message) const {
    // The message text is the key, so a warning repeated each frame is logged once, while one
    // about another name is still logged.
    if (run_.warned.insert(message).second) Log::Warning(message);
}

std::string Animator::Who() const { return "Animator on '" + gameObject().path() + "': "; }

// ---- Registration

void Animator::Describe(ClassInfo<Animator>& c) {
    // The three properties go through the getters, so reading one can load the controller.
    c.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .property<std::string>("state", [](Animator& a) { return a.currentState(); })
        .property<float>("normalizedTime", [](Animator& a) { return a.normalizedTime(); })
        .property<float>("stateTime", [](Animator& a) { return a.stateTime(); })
        .op("SetBool", &Animator::SetBool)
        .op("SetFloat", &Animator::SetFloat)
        .op("SetInteger", &Animator::SetInteger)
        .op("SetTrigger", &Animator::SetTrigger)
        .op("ResetTrigger", &Animator::ResetTrigger)
        .op("GetBool", &Animator::GetBool)
        .op("GetFloat", &Animator::GetFloat)
        .op("GetInteger", &Animator::GetInteger)
        .op("Play", &Animator::Play);
}

}  // namespace qv
