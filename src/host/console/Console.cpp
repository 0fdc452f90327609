/*
 * Runs text commands against the game and answers each in one line. Run trims the line, splits it
 * into words and hands them to Execute, which picks the handler by the first word; a handler
 * returns its answer or throws, and Run turns the exception into an error answer. Handlers share
 * the path and member helpers below, which throw CommandError rather than return null. The
 * `frames` and `seconds` commands both step the game through AdvanceFrames, which also feeds the
 * `perf` figures and notices a quit request. Once finished_ is set, by `quit` or by the game,
 * AdvanceFrames runs no more frames.
 */
#include "host/console/Console.h"

#include <charconv>
#include <chrono>
#include <cmath>

#include "host/ads/TestAdNetwork.h"
#include "host/core/Application.h"
#include "host/core/Binding.h"
#include "host/core/Engine.h"
#include "host/core/Errors.h"
#include "host/core/ObjectPath.h"
#include "host/core/Registry.h"
#include "host/input/Input.h"
#include "host/scene/SceneLoader.h"
#include "host/ui/Button.h"
#include "host/ui/UiSystem.h"

namespace qv {
namespace {

std::string Ok() { return "ok"; }

// More game time than a day in one command would keep the run busy for hours: refused.
constexpr double kMaxAdvanceSeconds = 24.0 * 60.0 * 60.0;
// Four times full speed (the speed factor grows with the square of the deflection).
constexpr double kMaxJoystickDeflection = 10.0;
// What a process can report as its exit status.
constexpr long kMaxExitStatus = 255;

// Every answer is one line, whatever a message holds.
std::string OneLine(std::string s) {
    // The search resumes at the replaced spot. The replacement is a backslash and a letter n, not
    // a newline, so it is not found again and the loop ends.
    for (std::size_t i = 0; (i = s.find('\n', i)) != std::string::npos;) s.replace(i, 1, "\\n");
    return s;
}
std::string Ok(const std::string& value) { return "ok " + value; }

// A command's failure: answered as "error: ..." and the run goes on.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The counts include the command word itself: `quit [STATUS]` is 1 to 2, `frames N` exactly 2.
void Need(const std::vector<std::string>& args, std::size_t min, std::size_t max, const char* usage) {
    if (args.size() < min || args.size() > max) throw CommandError(std::string("usage: ") + usage);
}

// The whole word has to be a decimal number of 0 or more: "12x", "-1", "+5", an empty word and a
// value too large for long are all refused.
long ParseCount(const std::string& s, const char* what) {
    long n = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || ptr != s.data() + s.size() || n < 0) throw CommandError(std::string("bad ") + what + ": " + s);
    return n;
}

// A PATH argument may be quoted when a name holds spaces.
std::string Unquote(const std::string& token) {
    // A word without an opening quote is passed on untouched, and so is a lone quote character,
    // which is too short to be a quoted name.
    if (token.size() >= 2 && token.front() == '"') return ParseValue(token).text;
    return token;
}

// A missing object fails the command here; `exists` looks the path up itself because for it a
// missing object is a valid answer.
GameObject& Resolve(const std::string& token) {
    const std::string path = Unquote(token);
    GameObject* o = Engine::current().FindByPath(path);
    if (!o) throw CommandError(NoObjectMessage(path));
    return *o;
}

// "Type.member[2][3]" -> class, member and indexes.
struct Member {
    // Not null once ParseMember has returned, since an unknown class throws there.
    const ClassInfoBase* cls;
    std::string name;
    std::vector<Value> indexes;
};

Member ParseMember(const std::string& token) {
    // The first dot splits class from member, so a later dot, as in an index, stays in the second
    // part.
    const std::size_t dot = token.find('.');
    if (dot == std::string::npos) throw CommandError("expected Type.member, got '" + token + "'");
    Member m;
    const std::string type = token.substr(0, dot);
    m.cls = Registry::Find(type);
    if (!m.cls) throw CommandError("unknown class '" + type + "'");
    std::string rest = token.substr(dot + 1);
    const std::size_t bracket = rest.find('[');
    m.name = rest.substr(0, bracket);
    // For "slots[2][3]" the name ends at 5; the first pass reads "2" between 5 and 7 and moves to
    // 8, the second reads "3" and moves to 11, the end. Without a bracket the loop is skipped.
    // Text after a closing bracket, as in "slots[2]x", fails because each round must start at '['.
    for (std::size_t at = bracket; at != std::string::npos && at < rest.size();) {
        const std::size_t close = rest.find(']', at);
        if (rest[at] != '[' || close == std::string::npos) throw CommandError("bad index in '" + token + "'");
        m.indexes.push_back(ParseValue(rest.substr(at + 1, close - at - 1)));
        at = close + 1;
    }
    return m;
}

// Goes one level down and returns a pointer into container, so the caller must keep container
// alive and unchanged while using it. Several indexes are followed by calling this again on the
// result.
Value* Element(Value& container, const Value& index) {
    if (container.kind == Value::Kind::List) {
        // The size is cast to a signed type before 1 is taken off in the message, so an empty list
        // reports "0..-1" instead of a huge number.
        if (index.kind != Value::Kind::Int || index.integer < 0 ||
            index.integer >= static_cast<std::int64_t>(container.list.size()))
            throw CommandError("index " + FormatValue(index) + " out of range 0.." +
                               std::to_string(static_cast<long>(container.list.size()) - 1));
        return &container.list[static_cast<std::size_t>(index.integer)];
    }
    if (container.kind == Value::Kind::Map) {
        // Keys are compared by their formatted text; two words also match on their bare text. The
        // scan is linear and the first match wins.
        for (auto& [k, v] : container.map)
            if (FormatValue(k) == FormatValue(index) || (k.isWord() && index.isWord() && k.text == index.text)) return &v;
        throw CommandError("no key " + FormatValue(index));
    }
    if (container.kind == Value::Kind::Vector) {
        // A vector's parts read one by one as numbers (this works on the caller's copy).
        std::vector<Value> parts;
        for (double d : container.vector) parts.push_back(Value::Float(d));
        // The container itself becomes a list, so the second call takes the list branch and gets
        // the same range check: index 3 of a three-part vector is refused as out of range 0..2.
        container = Value::List(std::move(parts));
        return Element(container, index);
    }
    throw CommandError("not a list or map: " + FormatValue(container));
}

// The class may be known while this object does not carry it, so the lookup on the object needs
// its own check.
Object& TargetOf(const Member& m, GameObject& o) {
    Object* target = m.cls->TargetOn(o);
    if (!target) throw CommandError("object '" + o.path() + "' has no component " + m.cls->name);
    return *target;
}

const FieldInfo& FieldOf(const Member& m) {
    const FieldInfo* f = m.cls->FindField(m.name);
    if (!f) throw CommandError("no field " + m.cls->name + "." + m.name);
    return *f;
}

// `ads [fill|nofill|loadfail|playfail] [DELAY]`: how the local test network answers from now on.
std::string AdsCommand(const std::vector<std::string>& args) {
    AdSystem* ads = AdSystem::find();
    // A run without an ad system and one whose ad system has no test network end in the same
    // error.
    TestAdNetwork* network = ads ? ads->testNetwork() : nullptr;
    if (!network) throw CommandError("no local test ad network in this run");
    try {
        // args still starts with the command word, which the network does not get. Execute passes
        // at least that word, so begin() + 1 is valid.
        return Ok(network->Command({args.begin() + 1, args.end()}));
    } catch (const std::invalid_argument& e) {
        throw CommandError(e.what());
    }
}

}  // namespace

// The engine and the input are held by reference and must outlive the console. The screen size is
// a function called on each `click`, so a window resized between two clicks is measured anew.
Console::Console(Engine& engine, Input& input, double frameTime)
    : engine_(engine), input_(input), frameTime_(frameTime), screenSize_([] { return kHeadlessScreen; }) {}

void Console::SetScreenSize(ScreenSize size) { screenSize_ = std::move(size); }

void Console::AddCommand(std::string name, Command command) { extra_.emplace_back(std::move(name), std::move(command)); }

std::vector<std::string> Console::Run(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // Leading blanks are already gone, so an indented # line counts as a comment too. Execute
    // reads the first word unchecked and relies on blank lines having been turned away here.
    if (line.empty() || line.front() == '#') return {};
    std::vector<std::string> out;
    std::string answer;
    try {
        // Splitting happens inside the try, so a line that cannot be split is answered as an error
        // like a failed command.
        answer = Execute(SplitValues(line), out);
    } catch (const DataError&) {
        // This handler has to stay ahead of the general one: handlers are tried in order, and a
        // broader match placed first would turn bad data into an ordinary error answer.
        throw;  // bad data ends the run
    } catch (const std::exception& e) {
        answer = std::string("error: ") + e.what();
    }
    // The answer goes last, after whatever lines the command put into out, and this holds for a
    // failed command as well.
    out.push_back(OneLine(answer));
    return out;
}

void Console::AdvanceFrames(long count) {
    using WallClock = std::chrono::steady_clock;
    // The clock is read afresh on every call, so time spent waiting between two commands is not
    // charged to the first frame.
    WallClock::time_point last = WallClock::now();
    for (long i = 0; i < count && !finished_; ++i) {
        engine_.RunFrame(frameTime_);
        const WallClock::time_point now = WallClock::now();
        frameTimes_.Record(std::chrono::duration<double>(now - last).count());
        last = now;
        // Checked after the frame, so the frame in which the game asks to quit is still completed
        // and recorded.
        if (Application::isQuitRequested()) {
            finished_ = true;
            exitStatus_ = Application::quitStatus();
        }
    }
}

std::string Console::Execute(const std::vector<std::string>& a, std::vector<std::string>& out) {
    const std::string& cmd = a[0];
    if (cmd == "frames") {
        Need(a, 2, 2, "frames N");
        const long count = ParseCount(a[1], "frame count");
        // The small slack keeps rounding in the product from refusing exactly one day, such as
        // 4320000 frames of 0.02 s.
        if (static_cast<double>(count) * frameTime_ > kMaxAdvanceSeconds + 1e-6)
            throw CommandError("bad frame count: " + a[1] + " frames are more than a day of game time");
        AdvanceFrames(count);
        return Ok();
    }
    if (cmd == "seconds") return Seconds(a);
    if (cmd == "key") return Key(a);
    if (cmd == "joystick") return Joystick(a);
    if (cmd == "pad") return Pad(a);
    if (cmd == "touch") return TouchCommand(a);
    if (cmd == "click") return Click(a);
    if (cmd == "call") return Call(a);
    if (cmd == "get") return Get(a);
    if (cmd == "set") return Set(a);
    if (cmd == "spawn") return Spawn(a);
    if (cmd == "ads") return AdsCommand(a);
    if (cmd == "exists") {
        Need(a, 2, 2, "exists PATH");
        return Ok(engine_.FindByPath(Unquote(a[1])) ? "true" : "false");
    }
    if (cmd == "active") {
        Need(a, 2, 2, "active PATH");
        return Ok(Resolve(a[1]).activeInHierarchy() ? "true" : "false");
    }
    if (cmd == "count") return CountOrList(a, false);
    if (cmd == "list") return CountOrList(a, true);
    if (cmd == "scene") {
        Need(a, 1, 1, "scene");
        return Ok(engine_.activeSceneName());
    }
    if (cmd == "log") {
        Need(a, 1, 1, "log");
        return LogLines(out);
    }
    if (cmd == "time") {
        Need(a, 1, 1, "time");
        return Ok(FormatFloat(engine_.clock().time, false) + " " + std::to_string(engine_.clock().frameCount));
    }
    if (cmd == "perf") return Perf(a);
    if (cmd == "speed") return Speed(a);
    if (cmd == "focus") {
        Need(a, 2, 2, "focus lost|gained");
        if (a[1] != "lost" && a[1] != "gained") throw CommandError("usage: focus lost|gained");
        engine_.NotifyFocus(a[1] == "gained");
        return Ok();
    }
    if (cmd == "quit") {
        Need(a, 1, 2, "quit [STATUS]");
        const long status = a.size() == 2 ? ParseCount(a[1], "status") : 0;
        if (status > kMaxExitStatus) throw CommandError("bad status: " + a[1] + " (0..255)");
        // The status is stored only after the range check, so a refused `quit` leaves the run
        // going. Nothing exits here: the owner of the console reads finished() and exitStatus().
        exitStatus_ = static_cast<int>(status);
        finished_ = true;
        return Ok();
    }
    // Added commands are tried after the built-in names, so one that reuses a built-in name is not
    // reached; of two added under one name the first wins. They get the arguments without the
    // command word, and their return value is the entire answer, with no "ok" put in front.
    for (auto& [name, command] : extra_)
        if (name == cmd) return command(std::vector<std::string>(a.begin() + 1, a.end()));
    throw CommandError("unknown command '" + cmd + "'");
}

std::string Console::Seconds(const std::vector<std::string>& a) {
    Need(a, 2, 2, "seconds S");
    const Value v = ParseValue(a[1]);
    // Infinity would never be reached and NaN never compares: both are refused.
    if (!v.isNumber() || !std::isfinite(v.asNumber()) || v.asNumber() < 0) throw CommandError("bad seconds: " + a[1]);
    if (v.asNumber() > kMaxAdvanceSeconds) throw CommandError("bad seconds: " + a[1] + " is more than a day of game time");
    // The goal is a point on the game clock, not a number of frames, so the time scale decides how
    // many frames it takes.
    const double target = engine_.clock().time + v.asNumber();
    // A time scale near 0 would take more frames than a day of them: stopped there.
    const long maxFrames = static_cast<long>(kMaxAdvanceSeconds / frameTime_);
    long frames = 0;
    // The slack avoids an extra frame when rounding leaves the clock a hair short. If each frame
    // adds 0.02 s, `seconds 0.05` runs 3 frames and ends at 0.06; `seconds 0` runs none. A quit on
    // the way ends the loop, and the answer is still "ok".
    while (!finished_ && engine_.clock().time + 1e-6 < target) {
        // Looked at before every frame, because the game may set its time scale to 0 partway
        // through the wait.
        if (engine_.clock().timeScale <= 0.0f)
            throw CommandError("game time stands still (time scale 0) after " + std::to_string(frames) + " frames");
        if (frames >= maxFrames)
            throw CommandError("game time runs too slowly: not reached after " + std::to_string(frames) + " frames");
        AdvanceFrames(1);
        ++frames;
    }
    return Ok();
}

std::string Console::Key(const std::vector<std::string>& a) {
    Need(a, 3, 3, "key down|up|press NAME");
    const std::string& name = a[2];
    // The name is checked before the action, so no event is queued under a name Input does not
    // know.
    if (!Input::IsKeyName(name)) throw CommandError("unknown key '" + name + "'");
    if (a[1] == "down") input_.QueueKeyDown(name);
    else if (a[1] == "up") input_.QueueKeyUp(name);
    else if (a[1] == "press") input_.QueueKeyPress(name);
    else throw CommandError("usage: key down|up|press NAME");
    return Ok();
}

std::string Console::Joystick(const std::vector<std::string>& a) {
    Need(a, 3, 3, "joystick H V");
    const Value h = ParseValue(a[1]), v = ParseValue(a[2]);
    if (!h.isNumber() || !v.isNumber()) throw CommandError("joystick takes two numbers");
    // This has to come before the length check: a NaN length compares false with any limit and
    // would pass it.
    if (!std::isfinite(h.asNumber()) || !std::isfinite(v.asNumber()))
        throw CommandError("joystick takes finite numbers, got " + a[1] + " " + a[2]);
    // The limit is on the length of the stick vector, not on each axis: 8 6 has length 10 and
    // passes, 8 7 is about 10.6 and is refused.
    if (std::hypot(h.asNumber(), v.asNumber()) > kMaxJoystickDeflection)
        throw CommandError("joystick deflection " + a[1] + " " + a[2] + " is longer than 10 (5 is full speed)");
    input_.SetJoystick(Vec2(static_cast<float>(h.asNumber()), static_cast<float>(v.asNumber())));
    return Ok();
}

// `pad stick X Y` (each -1..1, y up) or `pad press|down|up BUTTON`: the game controller, which
// counts as plugged in from the first of them on.
std::string Console::Pad(const std::vector<std::string>& a) {
    const std::string usage = std::string("pad stick X Y | pad press|down|up BUTTON (") + Gamepad::ButtonNames() + ")";
    if (a.size() < 2) throw CommandError("usage: " + usage);
    Gamepad& pad = Input::pad();
    if (a[1] == "stick") {
        if (a.size() != 4) throw CommandError("usage: " + usage);
        const Value x = ParseValue(a[2]), y = ParseValue(a[3]);
        // NaN fails the comparison and infinity exceeds 1, so no separate finite check is needed.
        // Each axis is judged alone, so 1 1 is accepted.
        const auto inRange = [](const Value& v) { return v.isNumber() && std::fabs(v.asNumber()) <= 1.0; };
        if (!inRange(x) || !inRange(y)) throw CommandError("pad stick takes two numbers from -1 to 1, got " + a[2] + " " + a[3]);
        // Marked as connected only once the values are accepted, so a mistyped command does not
        // plug in a controller. The button branch below keeps the same order.
        pad.SetConnected(true);
        pad.QueueStick(Vec2(static_cast<float>(x.asNumber()), static_cast<float>(y.asNumber())));
        return Ok();
    }
    if (a.size() != 3 || (a[1] != "press" && a[1] != "down" && a[1] != "up")) throw CommandError("usage: " + usage);
    const std::optional<PadButton> button = Gamepad::ButtonNamed(a[2]);
    if (!button) throw CommandError("unknown pad button '" + a[2] + "' (" + Gamepad::ButtonNames() + ")");
    pad.SetConnected(true);
    if (a[1] == "press") pad.QueueButtonPress(*button);
    else if (a[1] == "down") pad.QueueButtonDown(*button);
    else pad.QueueButtonUp(*button);
    return Ok();
}

std::string Console::TouchCommand(const std::vector<std::string>& a) {
    Need(a, 5, 5, "touch begin|move|end ID X Y");
    const Value x = ParseValue(a[3]), y = ParseValue(a[4]);
    if (!x.isNumber() || !y.isNumber()) throw CommandError("touch takes a position in pixels");
    // Each branch below either sets the phase or throws, so it has a value by the time the touch
    // is queued.
    TouchPhase phase;
    if (a[1] == "begin") phase = TouchPhase::Began;
    else if (a[1] == "move") phase = TouchPhase::Moved;
    else if (a[1] == "end") phase = TouchPhase::Ended;
    else throw CommandError("usage: touch begin|move|end ID X Y");
    input_.QueueTouch(static_cast<int>(ParseCount(a[2], "finger id")), phase,
                      Vec2(static_cast<float>(x.asNumber()), static_cast<float>(y.asNumber())));
    return Ok();
}

// A player presses what the screen shows: a button off every canvas or off the screen is out of reach.
std::string Console::Click(const std::vector<std::string>& a) {
    Need(a, 2, 2, "click PATH");
    GameObject& o = Resolve(a[1]);
    if (const std::string why = UiSystem::current().WhyNotPressable(o, screenSize_()); !why.empty())
        throw CommandError(why);
    // The pointer is used unchecked: this relies on WhyNotPressable giving a reason for an object
    // that has no Button.
    o.GetComponent<Button>()->Click();
    return Ok();
}

std::string Console::Call(const std::vector<std::string>& a) {
    if (a.size() < 3) throw CommandError("usage: call PATH Type.Method ARG...");
    GameObject& o = Resolve(a[1]);
    const Member m = ParseMember(a[2]);
    if (!m.indexes.empty()) throw CommandError("an operation takes no index: '" + a[2] + "'");
    std::vector<Value> args;
    // Words from the fourth on are the arguments, each parsed as a value of its own; there may be
    // none.
    for (std::size_t i = 3; i < a.size(); ++i) args.push_back(ParseValue(a[i]));
    const Value result = CallOperation(o, m.cls->name, m.name, args, SceneContext{});
    // An operation without a result answers a bare "ok", which keeps it apart from one that
    // returned a value.
    return result.kind == Value::Kind::None ? Ok() : Ok(FormatValue(result));
}

std::string Console::Get(const std::vector<std::string>& a) {
    Need(a, 3, 3, "get PATH Type.field");
    GameObject& o = Resolve(a[1]);
    const Member m = ParseMember(a[2]);
    Value v = FieldOf(m).get(&TargetOf(m, o));
    // Points into v, the local copy, so v has to live until the answer is formatted. Element may
    // rewrite a vector in that copy as a list without changing the field.
    Value* at = &v;
    for (const Value& index : m.indexes) at = Element(*at, index);
    return Ok(FormatValue(*at));
}

std::string Console::Set(const std::vector<std::string>& a) {
    Need(a, 4, 4, "set PATH Type.field VALUE");
    GameObject& o = Resolve(a[1]);
    const Member m = ParseMember(a[2]);
    const FieldInfo& f = FieldOf(m);
    // A field without a setter can be read by `get` but not written.
    if (!f.set) throw CommandError("field " + m.cls->name + "." + m.name + " is read-only");
    Object& target = TargetOf(m, o);
    Value whole = ParseValue(a[3]);
    // With an index, the whole field is read, one element of the copy is replaced, and the
    // complete value goes back through the setter. Setting [1] to 9 in a list 1, 2, 3 hands the
    // setter 1, 9, 3.
    if (!m.indexes.empty()) {
        Value current = f.get(&target);
        // Element would turn the copied vector into a list, and the setter would then be handed a
        // list in place of a vector.
        if (current.kind == Value::Kind::Vector) throw CommandError("set a whole vector, not one part");
        Value* at = &current;
        for (const Value& index : m.indexes) at = Element(*at, index);
        *at = whole;
        whole = current;
    }
    f.set(&target, whole, SceneContext{});
    return Ok();
}

// A template copied into the scene at a world position; its fields can be set before its first
// frame, as the game's own spawners do.
std::string Console::Spawn(const std::vector<std::string>& a) {
    Need(a, 5, 6, "spawn TEMPLATE X Y Z [PARENT]");
    const std::string name = Unquote(a[1]);
    // Tested before anything is created, so a mistyped name is answered as a command error that
    // names the expected file.
    if (!ContentFileExists("templates", name, ".json"))
        throw CommandError("no template '" + name + "' (data/templates/" + name + ".json)");
    Vec3 at(0.0f);
    const char* axes[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        const Value v = ParseValue(a[static_cast<std::size_t>(2 + i)]);
        const float f = v.isNumber() ? static_cast<float>(v.asNumber()) : 0.0f;
        // The finite test is made on the float, so 1e300, finite as a double but infinite as a
        // float, is refused too.
        if (!v.isNumber() || !std::isfinite(f)) throw CommandError(std::string("bad ") + axes[i] + ": " + a[static_cast<std::size_t>(2 + i)]);
        at[i] = f;
    }
    // The parent is resolved before the copy is made, so a wrong parent path leaves nothing behind
    // in the scene.
    GameObject* parent = a.size() == 6 ? &Resolve(a[5]) : nullptr;
    GameObject* made = Instantiate(TemplateRef{name}, at, kIdentity, parent);
    return Ok(FormatValue(EncodeObjectPath(made)));
}

std::string Console::CountOrList(const std::vector<std::string>& a, bool list) {
    Need(a, 2, 2, list ? "list Type" : "count Type");
    const ClassInfoBase* cls = Registry::Find(a[1]);
    if (!cls) throw CommandError("unknown class '" + a[1] + "'");
    std::vector<std::string> paths;
    if (cls->builtin) {
        // For a builtin class the objects of the scene tree are gathered themselves. Pushing roots
        // and children in reverse makes the stack yield each parent before its children and
        // siblings in order: A with children A1 and A2, then B, comes out as A, A1, A2, B.
        std::vector<GameObject*> stack(engine_.roots().rbegin(), engine_.roots().rend());
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            // Skipping here also leaves out everything below the object, since its children are
            // never pushed.
            if (o->isDestroying()) continue;
            paths.push_back(FormatValue(EncodeObjectPath(o)));
            for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
        }
    } else {
        // One entry per matching component, so an object carrying two of them is listed twice.
        // Empty slots in the engine's list are passed over.
        for (Component* c : engine_.components())
            if (c && !c->isDestroying() && cls->isInstance(c)) paths.push_back(FormatValue(EncodeObjectPath(&c->gameObject())));
    }
    if (!list) return Ok(std::to_string(paths.size()));
    std::string out = "[";
    for (std::size_t i = 0; i < paths.size(); ++i) out += (i ? ", " : "") + paths[i];
    return Ok(out + "]");
}

// `speed N`: the game speed the window would run at; `frames` and `seconds` still count game frames.
std::string Console::Speed(const std::vector<std::string>& a) {
    Need(a, 2, 2, "speed 1|2|3");
    const long speed = ParseCount(a[1], "speed");
    if (speed < 1 || speed > Application::kMaxGameSpeed)
        throw CommandError("bad speed: " + a[1] + " (1.." + std::to_string(Application::kMaxGameSpeed) + ")");
    // A speed within the range can still be turned down by the application, which is reported
    // apart from a bad number.
    if (!Application::SetGameSpeed(static_cast<int>(speed))) throw CommandError("the game takes no speed now");
    return Ok(std::to_string(speed));
}

// `perf`: the frames' wall-clock cost since the start or the last `perf reset`.
std::string Console::Perf(const std::vector<std::string>& a) {
    Need(a, 1, 2, "perf [reset]");
    if (a.size() == 1) return Ok(frameTimes_.Summary());
    if (a[1] != "reset") throw CommandError("usage: perf [reset]");
    frameTimes_.Reset();
    return Ok();
}

std::string Console::LogLines(std::vector<std::string>& out) {
    const std::vector<LogLine> lines = capture_.take();
    for (const LogLine& l : lines) {
        const char* prefix = l.level == LogLevel::Warning ? "warning: " : l.level == LogLevel::Error ? "error: " : "";
        // Line breaks inside a message are escaped, so the number in the answer equals the number
        // of log lines printed. A single warning "low fuel" gives "log: warning: low fuel" and
        // then "ok 1".
        out.push_back(OneLine("log: " + std::string(prefix) + l.text));
    }
    return Ok(std::to_string(lines.size()));
}

}  // namespace qv
