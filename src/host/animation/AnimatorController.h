#pragma once
// An animator controller: the states of a model's animation, the parameters game code sets by
// name, the transitions between states and the events fired at moments of a clip. Read from
// data/animators/NAME.json once and shared by every Animator that names it.
//
// {
//   "parameters": {"speed": "float", "combo": "int", "grounded": {"type": "bool", "default": true},
//                  "attack": "trigger"},
//   "defaultState": "Idle",
//   "states": {
//     "Idle":  {"length": 1.0, "loop": true},
//     "Cut":   {"length": 0.6, "loop": true, "speed": 1.5, "events": [{"time": 0.35, "op": "attackHit"}]},
//     "Swing": {"length": 0.5}
//   },
//   "transitions": [
//     {"from": "Idle", "to": "Cut", "when": [{"param": "speed", "op": "greater", "value": 0.1}]},
//     {"from": "any", "to": "Swing", "when": [{"param": "attack"}]},
//     {"from": "Swing", "to": "Idle", "exitTime": 1.0}
//   ]
// }
//
// parameters  float, int, bool or trigger; they start at 0 / false unless a "default" is given
//             (triggers take none).
// states      length: clip seconds, required, > 0. loop: default false. speed: playback multiplier,
//             default 1, >= 0. events: "time" in clip seconds within [0, length]; "op" names the
//             operation (no arguments) called on the animator's object at that moment.
// conditions  bool    {"param": "grounded", "value": true}
//             float   {"param": "speed", "op": "greater" | "less", "value": 0.1}
//             int     {"param": "combo", "op": "equals" | "notEquals" | "greater" | "less", "value": 2}
//             trigger {"param": "attack"}  (set; the transition taken consumes it)
// transitions Checked in file order each frame; the first whose conditions all hold and whose
//             exit time is reached is taken (one a frame). "from": "any" leaves every state but
//             its own target, unless "toSelf": true. "exitTime" is normalised clip time: a
//             one-shot clip must have played that far (above 1 holds the last pose longer); a
//             looping clip that far in its current loop (so at most 1). A transition needs
//             "when" conditions, an "exitTime", or both.
// Unknown keys are errors too, so a misspelt key stops the load instead of doing nothing.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Codec.h"

namespace qv {

enum class ParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    double initial = 0.0;  // bools and triggers as 0 or 1
};

struct AnimatorCondition {
    enum class Test { IsTrue, IsFalse, Greater, Less, Equals, NotEquals, Triggered };
    int parameter = 0;
    Test test = Test::Triggered;
    double value = 0.0;
};

struct AnimationEvent {
    double time = 0.0;  // clip seconds
    std::string op;
};

struct AnimatorState {
    std::string name;
    double length = 1.0;
    bool loop = false;
    double speed = 1.0;
    std::vector<AnimationEvent> events;  // by time; events at the same time keep file order
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    bool toSelf = false;
    std::optional<double> exitTime;
    std::vector<AnimatorCondition> when;
};

class AnimatorController {
public:
    std::string source;  // the file it was read from, for messages
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    // data/animators/<name>.json, read and checked on first use and cached per content
    // directory. Throws DataError naming the file and what is wrong.
    static std::shared_ptr<const AnimatorController> Load(const std::string& name);
    // Reads a controller from JSON text; `source` names it in errors. Throws DataError.
    static AnimatorController FromText(std::string_view text, const std::string& source);
    // Reads every controller under data/animators; returns the problems (empty when all is well).
    static std::vector<std::string> CheckAll();

    int FindParameter(std::string_view name) const;  // -1 when there is none
    int FindState(std::string_view name) const;      // -1 when there is none
};

const char* ParameterTypeName(ParameterType type);

// The controller an Animator plays: the name of a file in data/animators.
struct AnimatorControllerAsset {
    static constexpr const char* folder = "animators";
    static constexpr const char* extension = ".json";
};
using AnimatorControllerRef = AssetRef<AnimatorControllerAsset>;

// Besides checking the file exists, reads the controller, so bad controller data stops the scene
// load (and --check-data) with the scene's object and field in the message.
template <>
struct Codec<AnimatorControllerRef> {
    static std::string typeName() { return "animator controller"; }
    static AnimatorControllerRef decode(const Value& v, const DecodeContext& ctx);
    static Value encode(const AnimatorControllerRef& a) { return a.empty() ? Value::None() : Value::Name(a.name); }
};

}  // namespace qv
