#pragma once
// Plays an animator controller (see AnimatorController.h) for its object: keeps the parameters
// the game sets by name, follows the transitions, and calls the clip's events on the object's
// components. It draws nothing; the renderer reads currentState() and normalizedTime() to pose
// the model.
//
// Each Update, with the frame's game time (time scale 0 freezes everything, transitions too):
//   1. the transitions are checked, in file order, against the time reached so far; the first
//      that holds is taken and its new state starts at 0;
//   2. the clip advances by game time x speed x the state's speed;
//   3. the events whose moment was passed are called, in time order. A moment counts once per
//      loop: a long frame over two loops calls it twice. An event at time 0 is called in the
//      frame its state is entered (and at every loop's start after that), never twice.
// An event calls its operation (no arguments) on every component of the object whose class
// registers one, disabled components included. When a call destroys, deactivates or disables
// the animator, or switches its state, the rest of the frame's events are dropped.
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/animation/AnimatorController.h"
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class Animator final : public Component {
public:
    AnimatorControllerRef controller;
    float speed = 1.0f;  // playback multiplier; below 0 counts as 0

    // Parameters by name. An unknown name, or one of another type, logs a warning once per
    // animator and does nothing (a getter then answers false or 0).
    void SetBool(const std::string& name, bool value);
    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    void SetTrigger(const std::string& name);  // stays set until a transition uses it
    void ResetTrigger(const std::string& name);
    bool GetBool(const std::string& name) const;  // bools and triggers
    float GetFloat(const std::string& name) const;
    int GetInteger(const std::string& name) const;

    // Enters `state` now, from its start; an unknown state logs a warning once.
    void Play(const std::string& state);

    // The controller is read on first use, so these answer as soon as `controller` is set.
    // Without a controller the state is "" and the times 0.
    const std::string& currentState() const;
    bool isInState(std::string_view state) const;
    // Clip seconds played in the current state (game time x both speeds); a one-shot clip's
    // keeps growing after its end.
    float stateTime() const;
    // Where the clip is: 0..1 within the current loop, or 0..1 through a one-shot clip (held at 1).
    float normalizedTime() const;

    void Awake() override;
    void Update() override;

    static void Describe(ClassInfo<Animator>& c);

private:
    struct Playback {
        std::string loadedName;  // the `controller` these were made for
        std::shared_ptr<const AnimatorController> controller;
        std::vector<double> values;  // per parameter; bools and triggers 0 or 1
        int state = -1;
        double time = 0.0;          // clip seconds in the state
        double timeBefore = 0.0;    // `time` before the last advance
        bool freshlyEntered = false;  // the next advance includes the state's start
        unsigned entries = 0;       // counts state changes, so event calls can see one
        std::set<std::string> warned;
    };

    bool Ready() const;
    void Reload() const;
    void Enter(int state) const;
    const AnimatorState& State() const { return run_.controller->states[run_.state]; }
    int Parameter(const std::string& name, std::initializer_list<ParameterType> accepted, const char* use) const;
    void TakeTransition();
    bool Holds(const AnimatorTransition& t) const;
    bool ExitTimeReached(double exitTime) const;
    void Advance(double gameSeconds);
    void FireEvents(const AnimatorState& state, double from, double to, bool includeStart);
    bool CallEvent(const AnimatorState& state, const AnimationEvent& event);
    bool StillPlaying(unsigned entries) const;
    std::string Who() const;
    void WarnOnce(const std::string& message) const;

    // Loaded lazily, also from the const queries.
    mutable Playback run_;
};

}  // namespace qv
