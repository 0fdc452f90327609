/*
 * Reads animator controller files into checked AnimatorController objects and shares them
 * read-only. Load maps a name to a path, answers from a cache where it can, and otherwise passes
 * the text through FromText to ControllerParser, which stops at the first problem with a
 * DataError. The parser turns names into list indices, so parameters and states are read before
 * the default state, transitions and conditions that refer to them. CheckAll runs Load over the
 * whole folder and collects the messages, while the Codec runs it as a scene field is decoded and
 * rethrows the error as a ValueError.
 */
#include "host/animation/AnimatorController.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/core/Application.h"
#include "host/core/Errors.h"
#include "host/core/Value.h"

namespace qv {

using nlohmann::json;

namespace {

// Word in a transition's "from" that selects kAnyState. ParseState refuses it as a state name, so
// the two meanings cannot clash.
constexpr const char* kAny = "any";

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// Stream formatting keeps messages short: 0.35 prints as 0.35, where std::to_string would give
// 0.350000.
std::string Number(double d) {
    std::ostringstream out;
    out << d;
    return out.str();
}

// Reads one controller file's JSON, failing with the file and the place named.
class ControllerParser {
public:
    explicit ControllerParser(std::string source) : source_(std::move(source)) {}

    // "parameters" and "transitions" may be left out and then leave their lists empty; "states"
    // and "defaultState" are required, which their own methods check.
    AnimatorController Parse(const json& j) {
        if (!j.is_object()) Fail("", "a controller is a JSON object");
        CheckKeys(j, {"parameters", "defaultState", "states", "transitions"}, "");
        AnimatorController c;
        c.source = source_;
        if (j.contains("parameters")) ParseParameters(j["parameters"], c);
        ParseStates(j, c);
        ParseDefaultState(j, c);
        if (j.contains("transitions")) ParseTransitions(j["transitions"], c);
        return c;
    }

private:
    // An empty `where` means the file as a whole; otherwise the text reads like "x.json: state
    // 'Cut': speed must not be negative". Being noreturn, it can end a method that returns a
    // value, as in TypeNamed, Initial and Comparison.
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw DataError(source_ + ": " + (where.empty() ? "" : where + ": ") + what);
    }

    // `object` must already be known to be a JSON object, because it.key() throws the library's
    // own exception on an array. Callers test is_object first.
    void CheckKeys(const json& object, std::initializer_list<std::string_view> allowed, const std::string& where) const {
        for (auto it = object.begin(); it != object.end(); ++it)
            if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
                Fail(where, "unknown key " + Quoted(it.key()));
    }

    // The key must be present: at() throws a json exception rather than a DataError when it is
    // missing, so callers test contains first. BoolAt has the same precondition.
    double NumberAt(const json& object, const char* key, const std::string& where) const {
        const json& v = object.at(key);
        if (!v.is_number()) Fail(where, std::string("\"") + key + "\" must be a number");
        return v.get<double>();
    }

    bool BoolAt(const json& object, const char* key, const std::string& where) const {
        const json& v = object.at(key);
        if (!v.is_boolean()) Fail(where, std::string("\"") + key + "\" must be true or false");
        return v.get<bool>();
    }

    // Unlike NumberAt and BoolAt, this reports a missing key itself. An empty string is refused
    // too, so callers can rely on at least one character.
    std::string TextAt(const json& object, const char* key, const std::string& where) const {
        if (!object.contains(key)) Fail(where, std::string("needs \"") + key + "\"");
        const json& v = object.at(key);
        if (!v.is_string() || v.get<std::string>().empty()) Fail(where, std::string("\"") + key + "\" must be a name");
        return v.get<std::string>();
    }

    // ---- Parameters

    void ParseParameters(const json& j, AnimatorController& c) const {
        if (!j.is_object()) Fail("parameters", "must be an object of name: type");
        // nlohmann::json walks an object in key order, not file order, so parameter indices follow
        // the sorted names.
        for (auto it = j.begin(); it != j.end(); ++it) c.parameters.push_back(ParseParameter(it.key(), it.value()));
    }

    // Accepts a bare type or an object with an optional default. "speed": "float" leaves initial
    // at 0.0, while {"type": "bool", "default": true} gives 1.0.
    AnimatorParameter ParseParameter(const std::string& name, const json& j) const {
        const std::string where = "parameter " + Quoted(name);
        if (name.empty()) Fail("parameters", "a parameter needs a name");
        AnimatorParameter p;
        p.name = name;
        std::string type;
        if (j.is_string()) {
            type = j.get<std::string>();
        } else if (j.is_object()) {
            CheckKeys(j, {"type", "default"}, where);
            type = TextAt(j, "type", where);
        } else {
            Fail(where, "expected a type (\"float\", \"int\", \"bool\", \"trigger\") or {\"type\", \"default\"}");
        }
        p.type = TypeNamed(type, where);
        if (j.is_object() && j.contains("default")) p.initial = Initial(p.type, j["default"], where);
        return p;
    }

    ParameterType TypeNamed(const std::string& type, const std::string& where) const {
        if (type == "float") return ParameterType::Float;
        if (type == "int") return ParameterType::Int;
        if (type == "bool") return ParameterType::Bool;
        if (type == "trigger") return ParameterType::Trigger;
        Fail(where, "unknown type " + Quoted(type) + " (float, int, bool or trigger)");
    }

    // Stores the default as a double whatever the type. A value of the wrong kind breaks out of
    // the switch to the shared failure at the end; a trigger has its own message because no value
    // would fit.
    double Initial(ParameterType type, const json& v, const std::string& where) const {
        switch (type) {
            case ParameterType::Float:
                if (v.is_number()) return v.get<double>();
                break;
            case ParameterType::Int:
                // Tests how the number is written: 2 is accepted, 2.0 is a floating-point value in
                // JSON and is refused. A float parameter takes both.
                if (v.is_number_integer()) return static_cast<double>(v.get<std::int64_t>());
                break;
            case ParameterType::Bool:
                if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
                break;
            case ParameterType::Trigger:
                Fail(where, "a trigger takes no default");
        }
        Fail(where, std::string("the default does not fit the type ") + ParameterTypeName(type));
    }

    // ---- States

    void ParseStates(const json& j, AnimatorController& c) const {
        // The contains test must come first, since operator[] on a const json is undefined for a
        // missing key.
        if (!j.contains("states") || !j["states"].is_object() || j["states"].empty())
            Fail("", "needs \"states\": an object of name: {length, ...}");
        const json& states = j["states"];
        // Sorted by name as well: Idle, Cut and Swing become states 2 - 1 = 1, 0 and 2, whatever
        // their order in the file.
        for (auto it = states.begin(); it != states.end(); ++it) c.states.push_back(ParseState(it.key(), it.value()));
    }

    AnimatorState ParseState(const std::string& name, const json& j) const {
        const std::string where = "state " + Quoted(name);
        if (name.empty() || name == kAny) Fail(where, "is not a state name ('any' stands for every state)");
        if (!j.is_object()) Fail(where, "must be an object {length, loop, speed, events}");
        CheckKeys(j, {"length", "loop", "speed", "events"}, where);
        AnimatorState s;
        s.name = name;
        if (!j.contains("length")) Fail(where, "needs the clip \"length\" in seconds");
        s.length = NumberAt(j, "length", where);
        // The negated test would also turn away a NaN, which `length <= 0.0` would let through.
        if (!(s.length > 0.0)) Fail(where, "the clip length must be above 0");
        if (j.contains("loop")) s.loop = BoolAt(j, "loop", where);
        if (j.contains("speed")) s.speed = NumberAt(j, "speed", where);
        // Also runs when "speed" is absent, where the default of 1 passes. A speed of 0 is
        // allowed.
        if (s.speed < 0.0) Fail(where, "speed must not be negative");
        // Must follow the reading of the length, which bounds the event times.
        if (j.contains("events")) ParseEvents(j["events"], s, where);
        return s;
    }

    void ParseEvents(const json& j, AnimatorState& s, const std::string& stateWhere) const {
        if (!j.is_array()) Fail(stateWhere, "\"events\" must be a list");
        for (std::size_t i = 0; i < j.size(); ++i) {
            // Events, transitions and conditions are counted from 1 in messages, though their
            // indices start at 0.
            const std::string where = stateWhere + ", event " + std::to_string(i + 1);
            const json& e = j[i];
            if (!e.is_object()) Fail(where, "must be an object {time, op}");
            CheckKeys(e, {"time", "op"}, where);
            AnimationEvent event;
            if (!e.contains("time")) Fail(where, "needs a \"time\" in clip seconds");
            event.time = NumberAt(e, "time", where);
            // Both ends belong to the clip: with a length of 0.6, times 0 and 0.6 pass and 0.61
            // fails.
            if (event.time < 0.0 || event.time > s.length)
                Fail(where, "time " + Number(event.time) + " is outside the clip (0 to " + Number(s.length) + " s)");
            event.op = TextAt(e, "op", where);
            s.events.push_back(std::move(event));
        }
        // Times 0.35, 0.1, 0.35 become 0.1 followed by the two 0.35 events in file order;
        // std::sort would not promise the order of that pair.
        std::stable_sort(s.events.begin(), s.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }

    void ParseDefaultState(const json& j, AnimatorController& c) const {
        if (!j.contains("defaultState")) Fail("", "needs a \"defaultState\"");
        const std::string name = TextAt(j, "defaultState", "");
        c.defaultState = c.FindState(name);
        if (c.defaultState < 0) Fail("", "defaultState " + Quoted(name) + " is not one of the states");
    }

    // ---- Transitions

    void ParseTransitions(const json& j, AnimatorController& c) const {
        if (!j.is_array()) Fail("", "\"transitions\" must be a list");
        // A JSON array keeps its file order, and so must this list, because the first transition
        // that holds wins.
        for (std::size_t i = 0; i < j.size(); ++i) c.transitions.push_back(ParseTransition(j[i], i, c));
    }

    // Resolves both state names first, then reads the optional parts that depend on them. The
    // message prefix grows to "transition 2 (any -> Swing)" once both names are read, so later
    // errors show which transition is meant.
    AnimatorTransition ParseTransition(const json& j, std::size_t index, const AnimatorController& c) const {
        std::string where = "transition " + std::to_string(index + 1);
        if (!j.is_object()) Fail(where, "must be an object {from, to, when, exitTime}");
        const std::string from = TextAt(j, "from", where);
        const std::string to = TextAt(j, "to", where);
        where += " (" + from + " -> " + to + ")";
        CheckKeys(j, {"from", "to", "when", "exitTime", "toSelf"}, where);
        AnimatorTransition t;
        t.from = from == kAny ? AnimatorTransition::kAnyState : c.FindState(from);
        // kAnyState and FindState's "not found" are both -1, so the word itself has to be tested
        // before a negative index counts as an error.
        if (from != kAny && t.from < 0) Fail(where, "unknown state " + Quoted(from));
        t.to = c.FindState(to);
        // This also refuses "any" as a target, since no state can carry that name.
        if (t.to < 0) Fail(where, "unknown state " + Quoted(to));
        if (j.contains("toSelf")) {
            // The key's presence is what counts here: even "toSelf": false is refused on a
            // transition from a named state.
            if (from != kAny) Fail(where, "\"toSelf\" is only for transitions from any state");
            t.toSelf = BoolAt(j, "toSelf", where);
        }
        if (j.contains("exitTime")) t.exitTime = ExitTime(j, t, c, where);
        if (j.contains("when")) ParseConditions(j["when"], t, c, where);
        // An empty "when" list counts as no conditions. `!t.exitTime` asks whether a value was
        // given, so an exitTime of 0 is enough on its own.
        if (t.when.empty() && !t.exitTime) Fail(where, "needs \"when\" conditions or an \"exitTime\"");
        return t;
    }

    // Needs t.from to be resolved already, because the upper limit depends on the state being
    // left. An exitTime of 1.5 is accepted from a one-shot state and refused from a looping one.
    double ExitTime(const json& j, const AnimatorTransition& t, const AnimatorController& c,
                    const std::string& where) const {
        const double exit = NumberAt(j, "exitTime", where);
        if (exit < 0.0) Fail(where, "exitTime must not be negative");
        // "any" may leave a looping state, so it gets the stricter limit. It is tested first
        // because kAnyState is no valid index into states.
        const bool looping = t.from == AnimatorTransition::kAnyState || c.states[t.from].loop;
        if (looping && exit > 1.0)
            Fail(where, "exitTime " + Number(exit) + " is past the end of a loop (at most 1)");
        return exit;
    }

    void ParseConditions(const json& j, AnimatorTransition& t, const AnimatorController& c,
                         const std::string& transitionWhere) const {
        if (!j.is_array()) Fail(transitionWhere, "\"when\" must be a list of conditions");
        for (std::size_t i = 0; i < j.size(); ++i)
            t.when.push_back(ParseCondition(j[i], c, transitionWhere + ", condition " + std::to_string(i + 1)));
    }

    // The parameter's type decides which keys are required or refused, so the parameter is looked
    // up before "op" and "value" are judged.
    AnimatorCondition ParseCondition(const json& j, const AnimatorController& c, const std::string& where) const {
        if (!j.is_object()) Fail(where, "must be an object {param, op, value}");
        CheckKeys(j, {"param", "op", "value"}, where);
        const std::string name = TextAt(j, "param", where);
        AnimatorCondition cond;
        cond.parameter = c.FindParameter(name);
        if (cond.parameter < 0) Fail(where, "unknown parameter " + Quoted(name));
        const ParameterType type = c.parameters[cond.parameter].type;
        // Empty stands for an absent "op", as TextAt refuses one that is written as an empty
        // string.
        const std::string op = j.contains("op") ? TextAt(j, "op", where) : "";
        switch (type) {
            case ParameterType::Trigger:
                if (j.contains("op") || j.contains("value")) Fail(where, "a trigger condition takes no op or value");
                cond.test = AnimatorCondition::Test::Triggered;
                break;
            case ParameterType::Bool:
                if (j.contains("op")) Fail(where, "a bool condition takes only \"value\": true or false");
                if (!j.contains("value")) Fail(where, "a bool condition needs \"value\": true or false");
                // The expected value goes into the test itself; cond.value stays 0 for bools and
                // triggers.
                cond.test = BoolAt(j, "value", where) ? AnimatorCondition::Test::IsTrue : AnimatorCondition::Test::IsFalse;
                break;
            case ParameterType::Float:
            case ParameterType::Int:
                cond.test = Comparison(op, type, where);
                if (!j.contains("value")) Fail(where, "needs a \"value\" to compare with");
                // Checked before NumberAt, so both 2.0 and "2" get the message about integers.
                if (type == ParameterType::Int && !j["value"].is_number_integer())
                    Fail(where, "an int condition compares with an integer");
                cond.value = NumberAt(j, "value", where);
                break;
        }
        return cond;
    }

    // Equality tests exist for ints alone: "equals" on a float parameter fails with "..., not
    // 'equals'". With no "op" given, that last part is left out.
    AnimatorCondition::Test Comparison(const std::string& op, ParameterType type, const std::string& where) const {
        using Test = AnimatorCondition::Test;
        if (op == "greater") return Test::Greater;
        if (op == "less") return Test::Less;
        if (type == ParameterType::Int && op == "equals") return Test::Equals;
        if (type == ParameterType::Int && op == "notEquals") return Test::NotEquals;
        if (type == ParameterType::Float)
            Fail(where, "a float condition needs \"op\": \"greater\" or \"less\"" +
                            (op.empty() ? std::string() : ", not " + Quoted(op)));
        Fail(where, "an int condition needs \"op\": \"equals\", \"notEquals\", \"greater\" or \"less\"" +
                        (op.empty() ? std::string() : ", not " + Quoted(op)));
    }

    std::string source_;
};

std::filesystem::path ControllerFile(const std::string& name) {
    return Application::contentDirectory() / AnimatorControllerAsset::folder / (name + AnimatorControllerAsset::extension);
}

// Keyed by file path, so a different content directory reads its own files.
std::map<std::string, std::shared_ptr<const AnimatorController>>& cache() {
    // Built on the first call and kept until the program ends. Entries are not removed, so a file
    // changed on disk after loading keeps its earlier content here.
    static std::map<std::string, std::shared_ptr<const AnimatorController>> loaded;
    return loaded;
}

}  // namespace

const char* ParameterTypeName(ParameterType type) {
    switch (type) {
        case ParameterType::Float: return "float";
        case ParameterType::Int: return "int";
        case ParameterType::Bool: return "bool";
        case ParameterType::Trigger: return "trigger";
    }
    // Reached only by a value outside the enumerators, since each named type returns above.
    return "?";
}

// Turns a JSON syntax error into a DataError, so both bad syntax and bad content reach the caller
// as one type. The parser runs outside the try block because its messages already name the source.
AnimatorController AnimatorController::FromText(std::string_view text, const std::string& source) {
    json j;
    try {
        j = ParseJson(text);
    } catch (const ValueError& e) {
        throw DataError(source + ": not valid JSON: " + e.what());
    }
    return ControllerParser(source).Parse(j);
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& name) {
    // The name becomes part of a file path, so it is checked before the path is built.
    if (!IsSafeContentName(name)) throw DataError(Quoted(name) + " is not an animator controller name");
    const std::string file = ControllerFile(name).string();
    if (auto found = cache().find(file); found != cache().end()) return found->second;
    std::ifstream in(file);
    if (!in) throw DataError(file + ": no such animator controller");
    std::ostringstream text;
    text << in.rdbuf();
    // If this throws, nothing is cached, and the next request reads the file again.
    auto controller = std::make_shared<const AnimatorController>(FromText(text.str(), file));
    cache().emplace(file, controller);
    return controller;
}

std::vector<std::string> AnimatorController::CheckAll() {
    std::vector<std::string> problems;
    const auto dir = Application::contentDirectory() / AnimatorControllerAsset::folder;
    // With an error code the directory test does not throw; a missing folder simply gives an empty
    // list.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return problems;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == AnimatorControllerAsset::extension) files.push_back(entry.path());
    // Directory iteration has no specified order; sorting keeps the report the same from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        try {
            // Loading fills the cache as a side effect. Each file adds at most one problem,
            // because parsing stops at its first.
            Load(file.stem().string());
        } catch (const DataError& e) {
            problems.push_back(e.what());
        }
    }
    return problems;
}

// Returns the index that conditions store. During parsing it searches what has been read so far,
// as does FindState.
int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// None decodes to an empty reference; any other value must be a word naming an existing file that
// also parses.
AnimatorControllerRef Codec<AnimatorControllerRef>::decode(const Value& v, const DecodeContext&) {
    if (v.kind == Value::Kind::None) return {};
    if (!v.isWord()) ThrowExpected("the name of an animator controller in data/animators", v);
    if (!ContentFileExists(AnimatorControllerAsset::folder, v.text, AnimatorControllerAsset::extension))
        throw ValueError("no animator controller '" + v.text + "' in data/animators");
    try {
        // The result is dropped on purpose: the call is made for its checks, and the controller
        // stays cached for a later Load. The reference itself holds only the name.
        AnimatorController::Load(v.text);
    } catch (const DataError& e) {
        throw ValueError(e.what());
    }
    return {v.text};
}

}  // namespace qv
