// The console against a small scene, in-process: every command, value forms read and written
// back, indexing, and errors that answer one line without ending the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "host/console/Console.h"
#include "host/core/Application.h"
#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "host/EngineFixture.h"
#include "host/input/Input.h"
#include "host/TestProbe.h"

namespace qv::test {
namespace {
namespace fs = std::filesystem;

// The build supplies the test data directory as a macro. Scene and template names used below, such
// as ConsoleScene and Crate, are looked up under this content folder once the fixture has set it.
const fs::path kContent = fs::path(QUORVALE_TEST_DATA_DIR) / "content";

// Shows what the game saw of one key and the joystick in its last Update.
class InputEcho : public Component {
public:
    // The default matches the key the scripts send. A script that presses another key would leave
    // the three key fields unchanged.
    std::string key = "space";
    bool held = false;
    // Running totals, unlike held and stick, which are overwritten each frame. An edge that lasts
    // a single frame can therefore still be checked several frames later.
    int downs = 0;
    int ups = 0;
    Vec2 stick{0.0f};

    // Each edge adds at most one per frame. For key down space, a frame, key up space, a frame,
    // the result is downs 1, ups 1 and held false.
    void Update() override {
        held = Input::GetKey(key);
        downs += Input::GetKeyDown(key) ? 1 : 0;
        ups += Input::GetKeyUp(key) ? 1 : 0;
        stick = Input::joystick();
    }
    // Gives the fields the names by which console lines reach them, as in get Echo
    // InputEcho.stick. Renaming one here breaks the scripts that use it.
    static void Describe(ClassInfo<InputEcho>& c) {
        c.field("key", &InputEcho::key).field("held", &InputEcho::held).field("downs", &InputEcho::downs)
            .field("ups", &InputEcho::ups).field("stick", &InputEcho::stick);
    }
};

// A command line and its answer. An expected "error: ..." is a prefix of the real message; an
// empty one means no answer at all (blank and comment lines).
using Script = std::vector<std::pair<std::string, std::string>>;

// GoogleTest builds a new fixture for each test, so each starts from a freshly loaded scene with
// the probe's count at 0 and the clock at frame 0. Within one test the state carries over from one
// script to the next.
class ConsoleTest : public ::testing::Test {
protected:
    // The order matters. The content directory must be set before a scene can be found by name,
    // and the component classes must be registered before loading a scene whose objects carry
    // them. The members below are already constructed when this body runs.
    ConsoleTest() {
        Application::SetContentDirectory(kContent);
        RegisterTestProbe();
        Registry::Add<InputEcho>("InputEcho");
        engine.LoadFirstScene("ConsoleScene");
    }
    // The content directory is set through a static call and would outlast the fixture, so it is
    // emptied again for whatever test runs next in the process.
    ~ConsoleTest() override { Application::SetContentDirectory({}); }

    // For answers whose text cannot be known in advance, such as measured frame times: the caller
    // gets the line and checks part of it. A wrong number of lines is recorded as a failure but
    // does not stop the test. With no answer the result is an empty string.
    std::string answer(const std::string& line) {
        const std::vector<std::string> out = console.Run(line);
        EXPECT_EQ(out.size(), 1u) << line;
        return out.empty() ? "" : out.back();
    }

    // Feeds the lines to the same console in order, so later lines see what earlier ones did.
    // Success answers must match exactly; expected errors need to match only as far as they are
    // written, which lets a table leave out the tail of a long message.
    void run(const Script& script) {
        for (const auto& [line, expected] : script) {
            // Names the command in the failure message, since the assertions below have the same
            // source position for each line of a script.
            SCOPED_TRACE(line);
            const std::vector<std::string> out = console.Run(line);
            if (expected.empty()) {
                EXPECT_TRUE(out.empty());
                continue;
            }
            // Guards out[0] below. A fatal assertion returns from run only: the rest of this
            // script is skipped, but the calling test goes on with its next statement.
            ASSERT_EQ(out.size(), 1u);
            if (expected.starts_with("error: "))
                EXPECT_TRUE(out[0].starts_with(expected)) << "answer: " << out[0];
            else
                EXPECT_EQ(out[0], expected);
        }
    }

    // Declaration order is construction order: the console is built from the engine and the input,
    // so it must come after both. It is also destroyed before them.
    Engine engine;
    Input input;
    // The third argument is the length of a frame in seconds. A fixed step makes game time exact
    // and repeatable: at time scale 1, two frames give 2/60 = 0.0333 seconds however long they
    // took to run.
    Console console{engine, input, 1.0 / 60.0};
};

// One long script on one running state, so inserting or moving a line changes the answers after
// it. The clock shows this: 2 frames, then 0.5 seconds at 60 frames a second, which is 30 more,
// make frame 32 at 32/60 = 0.5333 seconds.
TEST_F(ConsoleTest, EveryCommandAnswersOneLine) {
    // The probe's count is carried through as well: the click makes it 5, Add 3 makes it 8, and
    // Add 2 4 makes it 16. Inactive objects still count in list and count, as Panel/HiddenButton
    // shows. Moving Plain under Panel changes its path, so the old path no longer exists until it
    // is moved back. The two downs at the end come from one key down and one key press.
    run({
        {"scene", "ok ConsoleScene"},
        {"time", "ok 0 0"},
        {"frames 2", "ok"},
        {"time", "ok 0.03333333333333333 2"},
        {"seconds 0.5", "ok"},
        {"time", "ok 0.5333333333333333 32"},
        {"frames 0", "ok"},
        {"", ""},
        {"   # a comment", ""},
        {"exists Panel/OkButton", "ok true"},
        {"exists Panel/Nothing", "ok false"},
        {"exists \"Name With Space\"", "ok true"},
        {"exists 城堡/塔", "ok true"},
        {"active Panel/HiddenButton", "ok false"},
        {"active Panel/OkButton", "ok true"},
        {"count TestProbe", "ok 2"},
        {"list TestProbe", "ok [Counter, Other]"},
        {"count Button", "ok 3"},
        {"list Button", "ok [Panel/OkButton, Panel/HiddenButton, Panel/LockedButton]"},
        {"count GameObject", "ok 11"},
        {"list GameObject", "ok [Counter, Other, Plain, Echo, \"Name With Space\", 城堡, 城堡/塔, Panel, Panel/OkButton, "
                            "Panel/HiddenButton, Panel/LockedButton]"},
        // Buttons and operations; same-named operations are told apart by argument count.
        {"click Panel/OkButton", "ok"},
        {"get Counter TestProbe.count", "ok 5"},
        {"call Counter TestProbe.Add 3", "ok"},
        {"call Counter TestProbe.Add 2 4", "ok"},
        {"get Counter TestProbe.count", "ok 16"},
        {"call Counter TestProbe.Doubled", "ok 32"},
        {"call Counter TestProbe.CopyFrom Other", "ok"},
        {"get Counter TestProbe.count", "ok 40"},
        {"call Counter TestProbe.CopyFrom none", "ok"},
        {"get Counter TestProbe.count", "ok -1"},
        {"call Counter TestProbe.Reset", "ok"},
        {"get Counter TestProbe.count", "ok 0"},
        // The built-in classes act on the object itself.
        {"call Plain GameObject.SetActive false", "ok"},
        {"active Plain", "ok false"},
        {"get Plain GameObject.activeSelf", "ok false"},
        {"set Plain GameObject.activeSelf true", "ok"},
        {"active Plain", "ok true"},
        {"set Plain Transform.parent Panel", "ok"},
        {"exists Plain", "ok false"},
        {"get Panel/Plain Transform.parent", "ok Panel"},
        {"set Panel/Plain Transform.parent none", "ok"},
        {"get Plain Transform.parent", "ok none"},
        {"set Plain GameObject.name \"Bare\"", "ok"},
        {"exists Bare", "ok true"},
        // Keys reach the game at the start of the next frame; a press lasts one frame.
        {"key down space", "ok"},
        {"get Echo InputEcho.held", "ok false"},
        {"frames 1", "ok"},
        {"get Echo InputEcho.held", "ok true"},
        {"key up space", "ok"},
        {"frames 1", "ok"},
        {"get Echo InputEcho.held", "ok false"},
        {"get Echo InputEcho.ups", "ok 1"},
        {"key press space", "ok"},
        {"frames 1", "ok"},
        {"get Echo InputEcho.held", "ok true"},
        {"frames 1", "ok"},
        {"get Echo InputEcho.held", "ok false"},
        {"get Echo InputEcho.downs", "ok 2"},
        {"joystick 2.5 -1", "ok"},
        {"frames 1", "ok"},
        {"get Echo InputEcho.stick", "ok (2.5, -1)"},
        {"quit 3", "ok"},
    });
    // Quit is answered like other commands and only marks the console as finished. The caller has
    // to look at finished and exitStatus to end the run.
    EXPECT_TRUE(console.finished());
    EXPECT_EQ(console.exitStatus(), 3);
}

// Checks that reading a value and printing it agree for each kind of field, and that different
// spellings of a value come back in one canonical form.
TEST_F(ConsoleTest, ValuesRoundTripThroughSetAndGet) {
    struct Case {
        const char* path;
        const char* member;
        const char* value;
        const char* readBack;  // the canonical form get prints
    };
    // Floats print as a short decimal that still reads back to the same float, so
    // 0.30000001192092896 returns as 0.3. Vectors are accepted in square brackets but print in
    // round ones, and map keys come back sorted. The rows share one scene, so each set replaces
    // the value left by the row before it.
    const Case cases[] = {
        {"Counter", "TestProbe.count", "42", "42"},
        {"Counter", "TestProbe.count", "+5", "5"},
        {"Counter", "TestProbe.count", "-7", "-7"},
        {"Counter", "TestProbe.speed", "0.1", "0.1"},
        {"Counter", "TestProbe.speed", "0.30000001192092896", "0.3"},
        {"Counter", "TestProbe.speed", "3", "3"},
        {"Counter", "TestProbe.speed", "-2.5e-3", "-0.0025"},
        {"Counter", "TestProbe.speed", "1e10", "1e+10"},
        {"Counter", "TestProbe.flag", "true", "true"},
        {"Counter", "TestProbe.flag", "false", "false"},
        {"Counter", "TestProbe.label", R"("say \"hi\" \\ back")", R"("say \"hi\" \\ back")"},
        {"Counter", "TestProbe.label", "\"你好，世界\"", "\"你好，世界\""},
        {"Counter", "TestProbe.label", R"("two\nlines")", R"("two\nlines")"},
        {"Counter", "TestProbe.label", "\"\"", "\"\""},
        {"Counter", "TestProbe.offset", "(1, 2.5, -3)", "(1, 2.5, -3)"},
        {"Counter", "TestProbe.offset", "(0.1,0.2,0.3)", "(0.1, 0.2, 0.3)"},
        {"Counter", "TestProbe.offset", "[4, 5, 6]", "(4, 5, 6)"},
        {"Counter", "TestProbe.mood", "Grumpy", "Grumpy"},
        {"Counter", "TestProbe.slots", "[1, 2, 3, 4, 5]", "[1, 2, 3, 4, 5]"},
        {"Counter", "TestProbe.numbers", "[]", "[]"},
        {"Counter", "TestProbe.numbers", "[3,1,2]", "[3, 1, 2]"},
        {"Counter", "TestProbe.grid", "[[1, 2], [], [3]]", "[[1, 2], [], [3]]"},
        {"Counter", "TestProbe.scores", R"({"b": 2, "a": 1})", R"({"a": 1, "b": 2})"},
        {"Counter", "TestProbe.scores", "{}", "{}"},
        {"Counter", "TestProbe.target", "Panel/OkButton", "Panel/OkButton"},
        {"Counter", "TestProbe.target", "\"Name With Space\"", "\"Name With Space\""},
        {"Counter", "TestProbe.target", "城堡/塔", "城堡/塔"},
        {"Counter", "TestProbe.target", "none", "none"},
        {"Counter", "TestProbe.partner", "Other", "Other"},
        {"Counter", "TestProbe.partner", "none", "none"},
        {"Counter", "TestProbe.spawn", "Crate", "Crate"},
        {"Counter", "TestProbe.spawn", "none", "none"},
        {"Echo", "InputEcho.stick", "(0.5, -0.25)", "(0.5, -0.25)"},
        {"Plain", "GameObject.tag", "\"Enemy\"", "\"Enemy\""},
        {"Plain", "Transform.position", "(1, 2, 3)", "(1, 2, 3)"},
        {"Plain", "Transform.localScale", "(2, 0.5, 1)", "(2, 0.5, 1)"},
        {"Plain", "Transform.eulerAngles", "(0, 90, 0)", "(0, 90, 0)"},
    };
    for (const Case& c : cases) {
        // The value is appended as it is, spaces included: what follows the member on the line is
        // the value, so (1, 2.5, -3) needs no quotes around it.
        const std::string set = std::string("set ") + c.path + " " + c.member + " " + c.value;
        const std::string get = std::string("get ") + c.path + " " + c.member;
        // The set must answer a bare ok; only the following get shows what was stored.
        run({{set, "ok"}, {get, std::string("ok ") + c.readBack}});
    }
}

// Indexes start at 0 and can be chained, and map keys work with or without quotes. A set reaches
// only elements that already exist: it neither grows a list nor adds a map key. One component of a
// vector can be read but not set. The final get shows that the refused write to slots[0] left the
// list as it was.
TEST_F(ConsoleTest, IndexedGetAndSet) {
    run({
        {"set Counter TestProbe.slots[3] 9", "ok"},
        {"get Counter TestProbe.slots[3]", "ok 9"},
        {"get Counter TestProbe.slots", "ok [0, 0, 0, 9, 0]"},
        {"set Counter TestProbe.grid[2][4] 7", "ok"},
        {"get Counter TestProbe.grid[2][4]", "ok 7"},
        {"get Counter TestProbe.grid[2]", "ok [0, 0, 0, 0, 7]"},
        {"get Counter TestProbe.grid[1][4]", "ok 0"},
        {"get Counter TestProbe.scores[gold]", "ok 3"},
        {"get Counter TestProbe.scores[\"gold\"]", "ok 3"},
        {"set Counter TestProbe.scores[gold] 8", "ok"},
        {"get Counter TestProbe.scores", "ok {\"gold\": 8}"},
        {"set Counter TestProbe.offset (1, 2, 3)", "ok"},
        {"get Counter TestProbe.offset[1]", "ok 2"},
        {"get Plain Transform.position[2]", "ok 0"},
        {"set Counter TestProbe.offset[1] 5", "error: set a whole vector"},
        {"get Counter TestProbe.slots[5]", "error: index 5 out of range"},
        {"get Counter TestProbe.slots[-1]", "error: index -1 out of range"},
        {"get Counter TestProbe.grid[3][0]", "error: index 3 out of range"},
        {"get Counter TestProbe.scores[silver]", "error: no key silver"},
        {"set Counter TestProbe.scores[silver] 1", "error: no key silver"},
        {"get Counter TestProbe.count[0]", "error: not a list or map"},
        {"get Counter TestProbe.slots[1", "error: unbalanced brackets"},
        {"get Counter TestProbe.slots[1]x", "error: bad index"},
        {"set Counter TestProbe.slots[0] \"x\"", "error: [0]: expected an integer"},
        {"get Counter TestProbe.slots", "ok [0, 0, 0, 9, 0]"},
    });
}

// Each row is a line that must be refused, with as much of the message as matters. The rows cover
// wrong argument counts, unknown names, malformed values, numbers out of range and operations the
// scene does not allow.
TEST_F(ConsoleTest, ErrorsAnswerOneLineAndTheRunGoesOn) {
    // Several numbers sit just past a limit or would pass if they wrapped. 4294967299 is 2^32 + 3,
    // which cut to 32 bits would be a valid status 3. The deflection 8 6.1 has length sqrt(64 +
    // 37.21), about 10.06, just over 10. 1e300 fits a double but not a float. The 20000 nested
    // brackets must give an error line instead of exhausting the stack.
    const std::pair<std::string, std::string> errors[] = {
        {"dance", "error: unknown command 'dance'"},
        {"frames", "error: usage: frames N"},
        {"frames -1", "error: bad frame count"},
        {"frames ten", "error: bad frame count"},
        {"seconds -1", "error: bad seconds"},
        {"seconds soon", "error: bad seconds"},
        {"seconds inf", "error: bad seconds"},
        {"get Nowhere TestProbe.count", "error: no object at path 'Nowhere'"},
        {"get Counter Nope.count", "error: unknown class 'Nope'"},
        {"get Counter TestProbe.colour", "error: no field TestProbe.colour"},
        {"get Plain TestProbe.count", "error: object 'Plain' has no component TestProbe"},
        {"get Counter TestProbe", "error: expected Type.member"},
        {"get Counter", "error: usage: get PATH Type.field"},
        {"set Counter TestProbe.count", "error: usage: set PATH Type.field VALUE"},
        {"set Counter TestProbe.count \"five\"", "error: expected an integer, got text \"five\""},
        {"set Counter TestProbe.count 2.5", "error: expected an integer, got a number 2.5"},
        {"set Counter TestProbe.count 99999999999", "error: expected an integer in range -2147483648..2147483647"},
        {"set Counter TestProbe.count +-5", "error: cannot read value \"+-5\": '+-5' is not a number"},
        {"set Counter TestProbe.count 1e999", "error: cannot read value \"1e999\": the number 1e999 is out of range"},
        {"set Counter TestProbe.speed nan", "error: expected a finite number, got a number nan"},
        {"set Counter TestProbe.speed 1e300", "error: the number 1e+300 is outside the range of a float"},
        {"set Plain Transform.position (nan, 0, 0)", "error: [0] of (nan, 0, 0): expected a finite number"},
        {"set Plain Transform.localScale (1, inf, 1)", "error: [1] of (1, inf, 1): expected a finite number"},
        {"set Counter TestProbe.numbers " + std::string(20000, '[') + std::string(20000, ']'),
         "error: cannot read value"},
        {"get Counter#0x TestProbe.count", "error: bad object path 'Counter#0x': '#0x' in 'Counter#0x' is not a sibling number"},
        {"get \"Counter# 0\" TestProbe.count", "error: bad object path 'Counter# 0'"},
        {"get Counter#-9223372036854775808 TestProbe.count", "error: bad object path"},
        {"get Panel//OkButton Button.interactable", "error: bad object path 'Panel//OkButton': a name is missing"},
        {"set Counter TestProbe.target Panel#1", "error: no object at path 'Panel#1'"},
        {"set Counter TestProbe.target Panel#x", "error: bad object path 'Panel#x'"},
        {"set Counter TestProbe.mood Sleepy", "error: expected one of Calm, Eager, Grumpy"},
        {"set Counter TestProbe.offset (1, 2)", "error: expected a vector of 3 numbers"},
        {"set Counter TestProbe.target Nowhere", "error: no object at path 'Nowhere'"},
        {"set Counter TestProbe.partner Plain", "error: object 'Plain' has no component TestProbe"},
        {"set Counter TestProbe.spawn Ghost", "error: no template 'Ghost'"},
        {"set Counter TestProbe.awakes 3", "error: field TestProbe.awakes is read-only"},
        {"set Counter TestProbe.count (1, 2", "error: unbalanced brackets"},
        {"set Counter TestProbe.label \"open", "error: text has no closing quote"},
        {"set Counter TestProbe.count 1)", "error: unbalanced brackets"},
        {"call Counter TestProbe.Explode", "error: no operation TestProbe.Explode"},
        {"call Counter TestProbe.Add 1 2 3", "error: TestProbe.Add does not take 3 arguments"},
        {"call Counter TestProbe.Add \"x\"", "error: argument 1: expected an integer"},
        {"call Counter TestProbe.CopyFrom Plain", "error: argument 1: object 'Plain' has no component TestProbe"},
        {"call Nowhere TestProbe.Reset", "error: no object at path 'Nowhere'"},
        {"call Counter", "error: usage: call PATH Type.Method ARG..."},
        {"call Counter TestProbe.Add[7] 3", "error: an operation takes no index"},
        {"call Counter TestProbe.Reset[0]", "error: an operation takes no index"},
        {"set Panel Transform.parent Panel/OkButton", "error: 'Panel/OkButton' cannot be the parent of 'Panel'"},
        {"set Panel Transform.parent Panel", "error: 'Panel' cannot be the parent of 'Panel'"},
        {"frames 5184001", "error: bad frame count"},  // a day and a frame at 60 a second
        {"frames 99999999999999999999", "error: bad frame count"},
        {"seconds 86401", "error: bad seconds"},
        {"seconds 1e300", "error: bad seconds"},
        {"seconds nan", "error: bad seconds"},
        {"click Panel/HiddenButton", "error: button 'Panel/HiddenButton' cannot be clicked"},
        {"click Panel/LockedButton", "error: button 'Panel/LockedButton' cannot be clicked"},
        {"click Counter", "error: object 'Counter' has no Button"},
        {"click", "error: usage: click PATH"},
        {"key down shift", "error: unknown key 'shift'"},
        {"key sideways a", "error: usage: key down|up|press NAME"},
        {"joystick 1", "error: usage: joystick H V"},
        {"joystick a b", "error: joystick takes two numbers"},
        {"joystick nan 0", "error: joystick takes"},
        {"joystick 0 inf", "error: joystick takes"},
        {"joystick -inf 1", "error: joystick takes"},
        {"joystick 8 6.1", "error: joystick deflection 8 6.1 is longer than 10"},
        {"joystick 0 -10.5", "error: joystick deflection"},
        {"exists", "error: usage: exists PATH"},
        {"active Nowhere", "error: no object at path 'Nowhere'"},
        {"count Nope", "error: unknown class 'Nope'"},
        {"list", "error: usage: list Type"},
        {"scene now", "error: usage: scene"},
        {"time now", "error: usage: time"},
        {"log all", "error: usage: log"},
        {"perf now", "error: usage: perf [reset]"},
        {"perf reset all", "error: usage: perf [reset]"},
        {"quit x", "error: bad status"},
        {"quit 1 2", "error: usage: quit [STATUS]"},
        {"quit 256", "error: bad status: 256 (0..255)"},
        {"quit 4294967299", "error: bad status"},
        {"quit -1", "error: bad status"},
        {"speed", "error: usage: speed 1|2|3"},
        {"speed 2 3", "error: usage: speed 1|2|3"},
        {"speed 0", "error: bad speed: 0 (1..3)"},
        {"speed 4", "error: bad speed: 4 (1..3)"},
        {"speed fast", "error: bad speed: fast"},
        {"focus", "error: usage: focus lost|gained"},
        {"focus away", "error: usage: focus lost|gained"},
    };
    for (const auto& [line, error] : errors) {
        // Nothing a failed command touched has changed, and the next command works.
        run({{line, error}, {"get Counter TestProbe.count", "ok 0"}});
        // The table also holds refused quit lines, and a bad status must not end the run.
        EXPECT_FALSE(console.finished()) << line;
    }
    // After the whole table no frame has run, so the refused frames and seconds lines did not
    // advance the clock before failing. The refused parent changes, which would have made a loop
    // in the hierarchy, left both parents as they were.
    run({
        {"time", "ok 0 0"},
        {"get Echo InputEcho.stick", "ok (0, 0)"},
        {"get Panel Transform.parent", "ok none"},
        {"get Panel/OkButton Transform.parent", "ok Panel"},
    });
}

// Every frame a command runs counts, whatever command ran it; a reset starts the count again.
TEST_F(ConsoleTest, PerfCountsTheFramesRunSinceTheStartOrTheLastReset) {
    // With no frames measured the figures are plain zeros and can be compared exactly. The 3
    // frames and the 0.05 seconds, which is 3 frames of 1/60, add up to the 6 expected next.
    run({{"perf", "ok frames 0 p50 0.000 p90 0.000 p99 0.000 max 0.000"}, {"frames 3", "ok"}, {"seconds 0.05", "ok"}});
    // The times after p50 depend on the machine, so only the text up to them is compared; run
    // would demand the whole line.
    EXPECT_TRUE(answer("perf").starts_with("ok frames 6 p50 "));
    EXPECT_EQ(console.frameTimes().frames(), 6);
    run({{"perf reset", "ok"}, {"perf", "ok frames 0 p50 0.000 p90 0.000 p99 0.000 max 0.000"}, {"frames 2", "ok"}});
    EXPECT_TRUE(answer("perf").starts_with("ok frames 2 p50 "));
}

// The limit applies to the length of the deflection, not to each axis, and includes 10 itself: 6
// and -8 give sqrt(36 + 64) = 10 and are accepted. The deflection stays until another joystick
// command replaces it, hence the explicit 0 0.
TEST_F(ConsoleTest, JoystickTakesDeflectionsUpToTen) {
    run({
        {"joystick 6 -8", "ok"},
        {"frames 1", "ok"},
        {"get Echo InputEcho.stick", "ok (6, -8)"},
        {"joystick 0 0", "ok"},
        {"frames 1", "ok"},
        {"get Echo InputEcho.stick", "ok (0, 0)"},
    });
}

// The pad counts as plugged in from its first command on; bad arguments change nothing.
TEST_F(ConsoleTest, PadTakesAStickFromMinusOneToOneAndNamedButtons) {
    // These lines come first because a single accepted pad command would mark the pad as connected
    // and spoil the check after them.
    run({
        {"pad", "error: usage: pad stick X Y | pad press|down|up BUTTON"},
        {"pad stick 1.5 0", "error: pad stick takes two numbers from -1 to 1, got 1.5 0"},
        {"pad stick nan 0", "error: pad stick takes two numbers from -1 to 1"},
        {"pad stick 0", "error: usage: pad stick X Y"},
        {"pad press x", "error: unknown pad button 'x' (a b start lb rb dup ddown dleft dright)"},
        {"pad hold a", "error: usage: pad stick X Y"},
    });
    EXPECT_FALSE(Input::pad().connected());
    // The commands are gathered and reach the game together on the one frame that follows, so the
    // stick and both button edges can be checked at once.
    run({{"pad stick -0.6 0.5", "ok"}, {"pad down dright", "ok"}, {"pad press start", "ok"}, {"frames 1", "ok"}});
    EXPECT_TRUE(Input::pad().connected());
    EXPECT_EQ(Input::pad().stick(), Vec2(-0.6f, 0.5f));
    EXPECT_TRUE(Input::pad().GetButtonDown(PadButton::DpadRight));
    EXPECT_TRUE(Input::pad().GetButtonDown(PadButton::Start));
    // Only dright is released by a command. Start was sent with press, which lets go by itself, so
    // its release shows on this same frame.
    run({{"pad up dright", "ok"}, {"frames 1", "ok"}});
    EXPECT_TRUE(Input::pad().GetButtonUp(PadButton::DpadRight));
    EXPECT_TRUE(Input::pad().GetButtonUp(PadButton::Start));
}

// A click must be refused when no part of the button is on the screen or when no canvas shows it,
// and a refused click must not run the button's action.
TEST_F(ConsoleTest, ClickPressesOnlyAButtonAPlayerCouldPress) {
    // OkButton: 100 x 100 canvas pixels at the middle of the 1280 x 720 screen; a click adds 5.
    struct Case {
        const char* place;
        bool pressed;
    };
    // Places are offsets of the button's centre from the middle of the screen, and the button
    // reaches 50 pixels each way. At -680 the centre is at 640 - 680 = -40 and the right edge at
    // 10, still visible; at -700 the right edge is at -10. Upwards, 400 puts the lower edge at 360
    // + 400 - 50 = 710 of 720, while 420 puts it at 730.
    const Case cases[] = {
        {"(0, 0)", true},
        {"(-680, 0)", true},     // 10 pixels still on the left edge
        {"(-700, 0)", false},    // just past it
        {"(0, 400)", true},      // 10 pixels under the top edge
        {"(0, 420)", false},
        {"(5000, -3000)", false},
    };
    // Counts the clicks that should get through, so the expected total follows the table when rows
    // are added.
    int clicks = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        run({{std::string("set Panel/OkButton RectTransform.anchoredPosition ") + c.place, "ok"},
             {"click Panel/OkButton", c.pressed ? "ok" : "error: button 'Panel/OkButton' cannot be clicked (off the screen at ("}});
        clicks += c.pressed ? 1 : 0;
    }
    // Three accepted clicks of 5 give 15, so the refused ones added nothing. The button then goes
    // back to the middle, so that the refusals below can only come from the canvas and not from
    // its place.
    run({{"get Counter TestProbe.count", "ok " + std::to_string(5 * clicks)},
         {"set Panel/OkButton RectTransform.anchoredPosition (0, 0)", "ok"}});
    // Not shown: its canvas folded away, or the button taken off every canvas.
    run({
        {"set Panel Transform.localScale (0, 0, 1)", "ok"},
        {"click Panel/OkButton", "error: button 'Panel/OkButton' cannot be clicked (not shown on a canvas)"},
        {"set Panel Transform.localScale (1, 1, 1)", "ok"},
        {"set Panel/OkButton Transform.parent none", "ok"},
        {"click OkButton", "error: button 'OkButton' cannot be clicked (not shown on a canvas)"},
        {"get Counter TestProbe.count", "ok " + std::to_string(5 * clicks)},
    });
}

// At scale 0 a frame adds no game time, so waiting for a later time would never end. The command
// is refused before it runs a frame: the time line shows only the 3 frames asked for by frames 3.
// Waiting for 0 seconds is still fine, as there is nothing to reach.
TEST_F(ConsoleTest, SecondsUnderTimeScaleZeroAnswersAnErrorInsteadOfHanging) {
    engine.clock().timeScale = 0.0f;
    run({
        {"seconds 1", "error: game time stands still"},
        {"frames 3", "ok"},
        {"time", "ok 0 3"},
        {"seconds 0", "ok"},
    });
    engine.clock().timeScale = 1.0f;
    // Once time moves again the wait works: 0.05 seconds take 3 frames, added to the 3 that passed
    // while game time stood still.
    run({{"seconds 0.05", "ok"}, {"time", "ok 0.05 6"}});
}

// A tiny scale is not zero, so the wait does start and needs a limit on frames to end.
TEST_F(ConsoleTest, SecondsUnderANearlyStillTimeScaleStopsAfterADayOfFrames) {
    // One-second frames keep the day short: 86400 frames, where a million would be needed.
    Console slow{engine, input, 1.0};
    engine.clock().timeScale = 1e-6f;
    EXPECT_EQ(slow.Run("seconds 1"), (std::vector<std::string>{"error: game time runs too slowly: not reached after 86400 frames"}));
    engine.clock().timeScale = 1.0f;
}

// Calls Run directly where log has several lines to give, because run accepts exactly one line per
// command.
TEST_F(ConsoleTest, LogPrintsTheLinesSinceTheLastLogThenTheirCount) {
    console.Run("log");  // whatever loading the scene said
    run({{"call Counter TestProbe.Say \"hello\"", "ok"}});
    Log::Warning("careful");
    Log::Error("broken");
    // The console turns the escape into a real line break in the message, and log prints it
    // escaped again. Each message thus stays on one output line, and the closing count of 4
    // matches the lines above it.
    run({{"call Counter TestProbe.Say \"two\\nlines\"", "ok"}});
    EXPECT_EQ(console.Run("log"), (std::vector<std::string>{"log: hello", "log: warning: careful", "log: error: broken",
                                                            "log: two\\nlines", "ok 4"}));
    // Reading the log uses it up, so a second log straight after has nothing to print.
    EXPECT_EQ(console.Run("log"), (std::vector<std::string>{"ok 0"}));
}

TEST_F(ConsoleTest, QuitEndsTheRunWithItsStatus) {
    run({{"quit", "ok"}});
    EXPECT_TRUE(console.finished());
    EXPECT_EQ(console.exitStatus(), 0);
}

// The request is made before any frame. Out of the 10 frames asked for, one still runs and the
// rest are dropped, leaving the clock at 1/60 = 0.01667 seconds. The command itself answers ok,
// and the console takes over the game's status.
TEST_F(ConsoleTest, AQuitAskedByTheGameStopsFramesEarly) {
    Application::Quit(4);
    run({{"frames 10", "ok"}, {"time", "ok 0.016666666666666666 1"}});
    EXPECT_TRUE(console.finished());
    EXPECT_EQ(console.exitStatus(), 4);
    // The request was made through a static call and not on this fixture's engine, so it is
    // cleared here to keep it from stopping the frames of a later test.
    Application::ClearQuit();
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// A template copied in where a script wants it, answered with its path; its fields can be set
// before its first frame. Bad input changes nothing.
TEST_F(ConsoleTest, SpawnMakesAnObjectFromATemplateAndAnswersItsPath) {
    // The total of 8 is the scene's own 2 probes plus 2 for each of the 3 copies, on the crate and
    // on its lid.
    run({
        {"spawn Crate 1 2 3", "ok Crate"},
        {"spawn Crate -1 0 0.5 Panel", "ok Panel/Crate"},
        {"spawn Crate 0 0 0", "ok Crate#1"},
        {"get Crate Transform.position", "ok (1, 2, 3)"},
        {"get Panel/Crate Transform.position", "ok (-1, 0, 0.5)"},
        {"get Crate/Lid TestProbe.partner", "ok Crate"},  // its references point into the copy
        {"get Crate#1 TestProbe.count", "ok 1"},
        {"count TestProbe", "ok 8"},
    });
    // A template name containing a path does not lead out of the template folder, even to a scene
    // that exists. Coordinates must be finite and fit a float, so 1e39 is refused although it is a
    // valid double. An unknown parent is an error too, not a spawn at the top level.
    const std::pair<const char*, const char*> errors[] = {
        {"spawn Ghost 0 0 0", "error: no template 'Ghost' (data/templates/Ghost.json)"},
        {"spawn ../scenes/ConsoleScene 0 0 0", "error: no template '../scenes/ConsoleScene'"},
        {"spawn Crate 0 0", "error: usage: spawn TEMPLATE X Y Z [PARENT]"},
        {"spawn Crate 0 0 0 Panel extra", "error: usage: spawn TEMPLATE X Y Z [PARENT]"},
        {"spawn Crate one 0 0", "error: bad x: one"},
        {"spawn Crate 0 nan 0", "error: bad y: nan"},
        {"spawn Crate 0 0 inf", "error: bad z: inf"},
        {"spawn Crate 0 1e39 0", "error: bad y: 1e39"},
        {"spawn Crate 0 0 0 Nowhere", "error: no object at path 'Nowhere'"},
    };
    // The unchanged 8 after each line shows that no copy was left behind, not even where the
    // template was good and only a later argument was bad.
    for (const auto& [line, error] : errors) run({{line, error}, {"count TestProbe", "ok 8"}});
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// `focus` tells the components on active objects as the window's events would; `speed` goes to
// whatever keeps the game's speed, within its range, and the window reads it back from there.
TEST_F(ConsoleTest, FocusReachesActiveComponentsAndSpeedReachesTheGamesKeeper) {
    // The recorders write into this local, but the objects belong to the fixture's engine, which
    // outlives the test body.
    std::vector<std::string> journal;
    GameObject* shown = engine.CreateObject("Shown");
    AddRecorder(shown, journal, "shown");
    GameObject* hidden = engine.CreateObject("Hidden");
    // Switched off before the recorder is added, so the recorder gets no Awake or OnEnable either,
    // and the journal holds nothing from hidden at all.
    hidden->SetActive(false);
    AddRecorder(hidden, journal, "hidden");
    run({{"focus lost", "ok"}, {"focus gained", "ok"}});
    EXPECT_EQ(journal, (std::vector<std::string>{"shown:Awake", "shown:OnEnable", "shown:FocusLost", "shown:FocusGained"}));
    engine.DestroyImmediate(shown);  // while the journal is there to hear it
    engine.DestroyImmediate(hidden);

    int kept = 1;
    bool refuses = false;
    // Stands in for the game's own keeper of the speed: one callback reads it, the other tries to
    // change it and returns false to refuse. Both hold references to locals of this test, so they
    // must be taken out again before it ends.
    Application::SetGameSpeedAccess([&] { return kept; }, [&](int speed) {
        if (refuses) return false;
        kept = speed;
        return true;
    });
    // The argument is read as a number, so 02 is speed 2 and is answered without the zero.
    run({{"speed 3", "ok 3"}, {"speed 02", "ok 2"}});
    EXPECT_EQ(kept, 2);
    // A speed within 1..3 can still be turned down by the keeper. The command then answers an
    // error and the kept speed stays 2.
    refuses = true;
    run({{"speed 1", "error: the game takes no speed now"}});
    EXPECT_EQ(kept, 2);
    // A keeper out of range reads as the nearest speed.
    for (const auto& [held, read] : {std::pair{0, 1}, {-5, 1}, {2, 2}, {7, 3}}) {
        // Written straight into the keeper's variable, because the speed command would refuse such
        // values before they got there.
        kept = held;
        EXPECT_EQ(Application::gameSpeed(), read) << held;
    }
    Application::SetGameSpeedAccess({}, {});  // nothing keeps a speed
    // With no keeper the speed reads as 1, and setting it fails with the same message as a
    // refusal.
    EXPECT_EQ(Application::gameSpeed(), 1);
    run({{"speed 2", "error: the game takes no speed now"}});
}

}  // namespace
}  // namespace qv::test
