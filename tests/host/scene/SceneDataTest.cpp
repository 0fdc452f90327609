// Scenes and templates built from the JSON content: hierarchy, fields, references, template
// instances, Instantiate, hook order, scene switches; and bad data stopping with a message
// that names where it is, before anything is built.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "host/core/Application.h"
#include "host/core/Engine.h"
#include "host/core/Errors.h"
#include "host/core/Log.h"
#include "host/headless/HeadlessFace.h"
#include "host/scene/SceneLoader.h"
#include "host/TestProbe.h"

namespace qv::test {
namespace {
namespace fs = std::filesystem;

// The good content comes from a directory fixed at build time by a macro. The bad-data tests
// further down write their own content under the temporary directory instead.
const fs::path kContent = fs::path(QUORVALE_TEST_DATA_DIR) / "content";
constexpr double kFrame = 1.0 / 60.0;

// Compares one axis at a time, so a failure shows which of the three is off. The tolerance of 1e-4
// absorbs the rounding that rotations and parent transforms bring in.
void ExpectNear(const Vec3& got, const Vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// Gives each test a new engine, while the content directory and the probe's event list are static
// and outlive it. The constructor and destructor therefore have to set and reset them around every
// test.
class SceneDataTest : public ::testing::Test {
protected:
    // The engine member already exists when this body runs. That order works because the tests
    // load their scene later, once the directory is set and TestProbe is registered under the name
    // the JSON uses.
    SceneDataTest() {
        Application::SetContentDirectory(kContent);
        RegisterTestProbe();
        TestProbe::events.clear();
    }
    ~SceneDataTest() override { Application::SetContentDirectory({}); }

    // A missing object is recorded as a failure, yet null still comes back, because EXPECT does
    // not end the test. Tests that go on to use the pointer at length add an ASSERT of their own.
    GameObject* object(const std::string& path) {
        GameObject* o = engine.FindByPath(path);
        EXPECT_NE(o, nullptr) << "no object " << path;
        return o;
    }
    // Builds on object(), so a wrong path is reported twice, once as a missing object and once as
    // a missing probe. An object that exists but has no probe gives the second message only.
    TestProbe* probe(const std::string& path) {
        GameObject* o = object(path);
        TestProbe* p = o ? o->GetComponent<TestProbe>() : nullptr;
        EXPECT_NE(p, nullptr) << "no probe on " << path;
        return p;
    }

    Engine engine;
    LogCapture log;
};

TEST_F(SceneDataTest, BuildsNestedObjectsWithTransformsTagsAndSiblingPaths) {
    engine.LoadFirstScene("ProbeScene");
    EXPECT_EQ(engine.activeSceneName(), "ProbeScene");

    // The vectors are compared element by element, so the order of the roots is checked along with
    // their names.
    std::vector<std::string> roots;
    for (GameObject* r : engine.roots()) roots.push_back(r->name);
    EXPECT_EQ(roots, (std::vector<std::string>{"First", "Hall", "BigCrate", "Crate", "Last"}));

    GameObject* lamp = object("Hall/Room/Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->tag, "Light");
    EXPECT_FALSE(lamp->activeSelf());
    // position() is in world space: the lamp sits two levels below Hall, which stands at x = 10,
    // so the parents' transforms count in this value.
    ExpectNear(lamp->transform().position(), Vec3(10, 1, 0));
    EXPECT_EQ(probe("Hall/Room/Lamp")->awakes, 0);  // inactive: not woken

    // Siblings with the same name are told apart by a number counted from zero. "Hall/Chair#1" is
    // the second chair, with count 2, and plain "Hall/Chair" is the first, with count 1.
    TestProbe* second = probe("Hall/Chair#1");
    EXPECT_EQ(second->count, 2);
    EXPECT_EQ(second->target.get(), object("Hall/Chair"));
    // A component reference may lead back to the very component that holds it.
    EXPECT_EQ(second->partner.get(), second);
    EXPECT_EQ(probe("Hall/Chair")->count, 1);
    ExpectNear(object("Last")->transform().eulerAngles(), Vec3(0, 90, 0));
}

TEST_F(SceneDataTest, ReadsEveryFieldKind) {
    engine.LoadFirstScene("ProbeScene");
    const TestProbe* p = probe("Last");
    EXPECT_EQ(p->label, "last");
    EXPECT_FLOAT_EQ(p->speed, 0.5f);
    EXPECT_TRUE(p->flag);
    ExpectNear(p->offset, Vec3(1, 2.5f, -3));
    EXPECT_EQ(p->mood, ProbeMood::Eager);
    EXPECT_EQ(p->slots, (std::array<int, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(p->numbers, (std::vector<int>{7, 8}));
    // The rows of a nested list may differ in length, here one number and then two.
    EXPECT_EQ(p->grid, (std::vector<std::vector<int>>{{1}, {2, 3}}));
    EXPECT_EQ(p->scores, (std::map<std::string, int>{{"gold", 3}, {"iron", 1}}));
    // A template field carries the template's name. Nothing is instantiated by reading it.
    EXPECT_EQ(p->spawn.name, "Tower");
    EXPECT_EQ(p->target.get(), object("Hall/Chair#1"));
    // isNone() checks that the reference was never given anything to point at, which is a
    // different question from whether a target is still alive.
    EXPECT_TRUE(p->partner.isNone());
}

// BigCrate and Crate appear to the test as two instances of one template, the first with overrides
// and the second without. Comparing them shows which values the scene supplied and which the
// template did.
TEST_F(SceneDataTest, TemplateInstanceTakesOverridesAndKeepsItsOwnRelativeReferences) {
    engine.LoadFirstScene("ProbeScene");
    // Overridden in the scene: count and target (a scene path); the rest comes from the template.
    GameObject* big = object("BigCrate");
    TestProbe* bigProbe = probe("BigCrate");
    EXPECT_EQ(big->tag, "Loot");
    ExpectNear(big->transform().localScale(), Vec3(2, 2, 2));
    ExpectNear(big->transform().position(), Vec3(0, 0, 4));
    EXPECT_EQ(bigProbe->label, "crate");
    // The plain instance below has count 1, so the 7 can only come from the override, while the
    // label beside it in the same component stays the template's. Overrides are merged field by
    // field and don't replace the component.
    EXPECT_EQ(bigProbe->count, 7);
    // An overridden path is looked up from the scene's root, so it can reach an object outside the
    // instance. The partner on the next line was written in the template and is looked up inside
    // the instance.
    EXPECT_EQ(bigProbe->target.get(), object("Hall/Room/Lamp"));
    EXPECT_EQ(bigProbe->partner.get(), probe("BigCrate/Lid"));
    EXPECT_EQ(probe("BigCrate/Lid")->target.get(), big);
    EXPECT_EQ(probe("BigCrate/Lid")->partner.get(), bigProbe);

    // An instance without a name keeps the template's; its paths stay inside itself.
    TestProbe* plain = probe("Crate");
    EXPECT_EQ(plain->count, 1);
    EXPECT_EQ(plain->target.get(), object("Crate/Lid"));
    EXPECT_EQ(probe("Crate/Lid")->partner.get(), plain);
}

TEST_F(SceneDataTest, EveryFieldIsSetBeforeAnyAwake) {
    engine.LoadFirstScene("ProbeScene");
    // First's Awake runs before Last's, yet sees Last already built and filled in.
    EXPECT_EQ(probe("First")->targetAtAwake, "Last/Child");
    // The probe notes its partner's label during its own Awake. A loader that woke each object as
    // soon as it was made would leave First with a partner not yet there or not yet filled in.
    EXPECT_EQ(probe("First")->partnerLabelAtAwake, "last");
    EXPECT_EQ(probe("BigCrate/Lid")->partnerLabelAtAwake, "crate");

    const auto& ev = TestProbe::events;
    const auto firstAwake = std::find(ev.begin(), ev.end(), "First:Awake");
    const auto lastAwake = std::find(ev.begin(), ev.end(), "Last:Awake");
    ASSERT_NE(firstAwake, ev.end());
    ASSERT_NE(lastAwake, ev.end());
    EXPECT_LT(firstAwake, lastAwake);
    // Loading a scene runs Awake but no Start. Start waits for the first frame, which is why the
    // count of starts is checked only after RunFrame.
    EXPECT_EQ(std::count_if(ev.begin(), ev.end(), [](const std::string& e) { return e.ends_with(":Start"); }), 0);
    engine.RunFrame(kFrame);
    EXPECT_EQ(probe("First")->starts, 1);
}

TEST_F(SceneDataTest, InstantiatePlacesTheTemplateAtAWorldPoseWithAndWithoutAParent) {
    engine.LoadFirstScene("ProbeScene");
    GameObject* hall = object("Hall");  // at (10, 0, 0)
    GameObject* loose = Instantiate(TemplateRef{"Tower"}, Vec3(1, 2, 3), EulerToQuat(Vec3(0, 90, 0)));
    // The pose passed in is a world pose even when a parent is given. With Hall at (10, 0, 0) and
    // a wanted x of 5, the local x has to become 5 - 10 = -5, as checked below.
    GameObject* held = Instantiate(TemplateRef{"Tower"}, Vec3(5, 0, 0), kIdentity, hall);
    ASSERT_NE(loose, nullptr);
    ASSERT_NE(held, nullptr);

    EXPECT_EQ(loose->parent(), nullptr);
    ExpectNear(loose->transform().position(), Vec3(1, 2, 3));
    ExpectNear(loose->transform().eulerAngles(), Vec3(0, 90, 0));
    // The child at local (0, 3, 0) follows its root's pose.
    GameObject* looseBox = loose->FindChild("Box");
    ASSERT_NE(looseBox, nullptr);
    // A turn of 90 degrees about Y leaves an offset along Y as it is, so the box ends up at (1, 2,
    // 3) + (0, 3, 0) = (1, 5, 3).
    ExpectNear(looseBox->transform().position(), Vec3(1, 5, 3));

    EXPECT_EQ(held->parent(), hall);
    EXPECT_EQ(held->path(), "Hall/Tower");
    ExpectNear(held->transform().position(), Vec3(5, 0, 0));
    ExpectNear(held->transform().localPosition(), Vec3(-5, 0, 0));

    // Each copy's references point into itself, nested template included.
    for (GameObject* tower : {loose, held}) {
        // Both towers go through the same checks, so the trace adds the path that tells which copy
        // failed.
        SCOPED_TRACE(tower->path());
        TestProbe* box = tower->FindChild("Box")->GetComponent<TestProbe>();
        TestProbe* lid = tower->FindChild("Box/Lid")->GetComponent<TestProbe>();
        EXPECT_EQ(box->target.get(), tower);
        EXPECT_EQ(box->partner.get(), lid);
        EXPECT_EQ(lid->target.get(), &box->gameObject());
        // No frame has run since the copies were made, so Awake must have been called within
        // Instantiate itself. The partner's label seen at that moment shows that references are
        // joined up before waking here too, as in a scene load.
        EXPECT_EQ(box->awakes, 1);
        EXPECT_EQ(box->partnerLabelAtAwake, "lid");
    }
}

TEST_F(SceneDataTest, LoadSceneSwitchesAtTheEndOfTheFrameAndKeptObjectsSurvive) {
    // The hook runs once, named the scene to come, before its objects are made and wake.
    int hookRuns = 0;
    // Starts as true so that a hook that never ran would fail the check below, instead of passing
    // on an untouched default.
    bool sceneThereAtHook = true;
    std::string sceneAtHook;
    engine.AddFirstSceneHook([&] {
        ++hookRuns;
        sceneThereAtHook = engine.FindByPath("Hall/Room/Lamp") != nullptr;
        sceneAtHook = engine.activeSceneName();
    });
    engine.LoadFirstScene("ProbeScene");
    EXPECT_EQ(hookRuns, 1);
    EXPECT_FALSE(sceneThereAtHook);
    EXPECT_EQ(sceneAtHook, "ProbeScene");

    // These are Ref handles and not plain pointers because the switch destroys Hall and its chair.
    // A Ref can still be asked whether its target is alive after that, where a plain pointer would
    // dangle.
    Ref<GameObject> first = object("First");
    Ref<GameObject> hall = object("Hall");
    Ref<TestProbe> chair = probe("Hall/Chair");
    // Marking an object as kept has to come before the frame that performs the switch. First is
    // the one root treated this way, so it is the one that survives.
    KeepAcrossLoads(first.get());
    // This call only notes the request. The active scene's name and all its objects stay as they
    // are until RunFrame reaches its end.
    engine.LoadScene("NextScene");
    EXPECT_EQ(engine.activeSceneName(), "ProbeScene");
    EXPECT_TRUE(hall.alive());  // the switch waits for the end of the frame

    // Drops the events of the first load, so that the search and the counts below see only what
    // the switch itself caused.
    TestProbe::events.clear();
    engine.RunFrame(kFrame);
    EXPECT_EQ(engine.activeSceneName(), "NextScene");
    EXPECT_FALSE(hall.alive());
    EXPECT_FALSE(chair.alive());
    ASSERT_TRUE(first.alive());
    EXPECT_EQ(engine.FindByPath("Hall"), nullptr);
    // The two roots are First, carried over, and Arrival from the new scene.
    ASSERT_EQ(engine.roots().size(), 2u);
    TestProbe* arrival = probe("Arrival");
    EXPECT_EQ(arrival->target.get(), first.get());  // the new scene may name a kept object
    EXPECT_EQ(arrival->partner.get(), first->GetComponent<TestProbe>());

    // The old scene is gone (OnDestroy) before the new one wakes.
    const auto& ev = TestProbe::events;
    const auto awake = std::find(ev.begin(), ev.end(), "Arrival:Awake");
    ASSERT_NE(awake, ev.end());
    EXPECT_TRUE(std::none_of(awake, ev.end(), [](const std::string& e) { return e.ends_with(":OnDestroy"); }));
    // The seven match the probes the tests above look up: the two chairs, Last, and BigCrate and
    // Crate with a lid each. First is kept, and the inactive Lamp was never woken. Adding a probe
    // to ProbeScene means changing this number.
    EXPECT_EQ(std::count_if(ev.begin(), awake, [](const std::string& e) { return e.ends_with(":OnDestroy"); }), 7);

    // Loading the scene that is already active still replaces its objects. First stays without
    // being marked again, so there are two roots once more, and the first-scene hook does not run
    // a second time.
    engine.LoadScene("NextScene");
    engine.RunFrame(kFrame);
    EXPECT_EQ(engine.roots().size(), 2u);
    EXPECT_TRUE(first.alive());
    EXPECT_EQ(hookRuns, 1);
}

// ---- Bad data

struct BadCase {
    // Printed through SCOPED_TRACE when a check fails, so each text has to pick out its case in
    // the table.
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // content-relative path, text
    // Fragments are searched for separately, so their order in the message does not matter and the
    // wording between them is free to change.
    std::vector<std::string> fragments;                       // the message holds each
};

// Takes the inside of the list, one or more objects separated by commas. The wrapper adds no line
// break, so line numbers in an error match the line breaks of the text passed in.
std::string Scene(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }
// A root "A" with a probe, and its child "B" carrying the given components.
std::string WithChild(const std::string& components) {
    // The child's path is "A/B", which is what many of the expected messages name. The probe on
    // the root gives references and button calls from B something real to aim at.
    return Scene(R"({"name": "A", "components": [{"class": "TestProbe"}], "children": [{"name": "B", "components": [)" +
                 components + "]}]}");
}
// The fields follow a comma, so at least one must be given. An empty string would leave a trailing
// comma and make the JSON invalid, hiding the error a case is after.
std::string ProbeWith(const std::string& fields) { return WithChild(R"({"class": "TestProbe", )" + fields + "}"); }

// An object with `levels` of single children below it, the last one given `innermost`.
std::string Chain(int levels, const std::string& innermost = R"({"name": "Leaf"})") {
    std::string out;
    // Each level opens an object and a list, so it costs two levels of JSON nesting. Chain(2)
    // gives N, N, Leaf: three objects deep, five levels of JSON.
    for (int i = 0; i < levels; ++i) out += R"({"name": "N", "children": [)";
    out += innermost;
    for (int i = 0; i < levels; ++i) out += "]}";
    return out;
}

// Templates Fan0..Fan5, each holding ten of the one before: Fan5 would be 111111 objects.
std::vector<std::pair<std::string, std::string>> FanTemplates() {
    // Sizes grow as 1, 11, 111, 1111, 11111, 111111. Fan4 is still below the bound of 100000, so
    // Fan5 is the first to pass it, and the expected message names that file although the scene
    // only mentions it.
    std::vector<std::pair<std::string, std::string>> files = {{"templates/Fan0.json", R"({"name": "Leaf"})"}};
    for (int i = 1; i <= 5; ++i) {
        std::string children;
        // Ten references to the template one number lower, with a comma before all but the first.
        // The text stays small; the objects multiply only when the templates are expanded.
        for (int k = 0; k < 10; ++k) children += (k ? ", " : "") + std::string(R"({"template": "Fan)") + std::to_string(i - 1) + R"("})";
        files.emplace_back("templates/Fan" + std::to_string(i) + ".json",
                           R"({"name": "Fan)" + std::to_string(i) + R"(", "children": [)" + children + "]}");
    }
    files.emplace_back("scenes/Bad.json", Scene(R"({"template": "Fan5"})"));
    return files;
}

// Templates Link0..Link69, each holding the next.
std::vector<std::pair<std::string, std::string>> LinkedTemplates() {
    std::vector<std::pair<std::string, std::string>> files = {{"templates/Link69.json", R"({"name": "End"})"}};
    // Runs to Link68, which names Link69, the end written above. That makes a chain of 70
    // templates in files that are each nested only a little, so the limit reached is the one on
    // templates and not the one on JSON depth.
    for (int i = 0; i < 69; ++i)
        files.emplace_back("templates/Link" + std::to_string(i) + ".json",
                           R"({"name": "L", "children": [{"template": "Link)" + std::to_string(i + 1) + R"("}]})");
    files.emplace_back("scenes/Bad.json", Scene(R"({"template": "Link0"})"));
    return files;
}

// Fragments run from the file to the object, component, field and reason. A fault inside a
// template is placed in the template's own file and names, as with 'Broken/Part' for an instance
// called B. In the Tall case each file stays within the limits: Chain(30) is 61 JSON levels, and
// Taller is 30 + 31 = 61 objects deep. Only the scene's ten more make 71, past 64. The column 16
// for 1e999 follows from the 15 characters before it on its line, so reindenting that text changes
// the expected message.
const std::vector<BadCase>& BadCases() {
    static const std::vector<BadCase> cases = {
        {"children nested 20000 deep", {{"scenes/Bad.json", Scene(Chain(20000))}},
         {"scenes/Bad.json", "not valid JSON: line 1, column", "nested deeper than 64 levels"}},
        {"a field value nested 20000 deep",
         {{"scenes/Bad.json", ProbeWith(R"("numbers": )" + std::string(20000, '[') + std::string(20000, ']'))}},
         {"scenes/Bad.json", "nested deeper than 64 levels"}},
        {"templates inside templates deeper than 64", LinkedTemplates(), {"templates nested deeper than 64 levels"}},
        {"a template whose objects reach deeper than 64 levels where it is used",
         {{"templates/Tall.json", Chain(30)},
          {"templates/Taller.json", Chain(30, R"({"template": "Tall"})")},
          {"scenes/Bad.json", Scene(Chain(10, R"({"template": "Taller"})"))}},
         {"scenes/Bad.json", "field 'template'", "objects nested deeper than 64 levels"}},
        {"templates multiplying past the object bound", FanTemplates(),
         {"templates/Fan5.json", "more than 100000 objects in one file"}},
        {"a number beyond a double", {{"scenes/Bad.json", Scene(R"({"name": "A",
  "position": [1e999, 0, 0]})")}},
         {"scenes/Bad.json", "line 2, column 16: the number 1e999 is out of range"}},
        {"an integer beyond 64 bits", {{"scenes/Bad.json", ProbeWith(R"("count": 18446744073709551615)")}},
         {"object 'A/B'", "field 'count'", "the integer 18446744073709551615 is out of range"}},
        {"a position beyond a float", {{"scenes/Bad.json", Scene(R"({"name": "A", "position": [1e300, 0, 0]})")}},
         {"object 'A'", "field 'position'", "outside the range of a float"}},
        {"a number field beyond a float", {{"scenes/Bad.json", ProbeWith(R"("speed": -1e39)")}},
         {"object 'A/B'", "field 'speed'", "outside the range of a float"}},
        {"a directory where a template file should be",
         {{"templates/Hollow.json/", ""}, {"scenes/Bad.json", Scene(R"({"template": "Hollow"})")}},
         {"templates/Hollow.json"}},
        {"a sibling number that is no plain number",
         {{"scenes/Bad.json", Scene(R"({"name": "A"}, {"name": "B", "components": [{"class": "TestProbe", "target": "A#0x"}]})")}},
         {"object 'B'", "field 'target'", "bad object path 'A#0x'"}},
        {"a template path with a sibling number that is no plain number",
         {{"templates/Odd.json", R"({"name": "Odd", "children": [{"name": "Lid"}, {"name": "Knob",
            "components": [{"class": "TestProbe", "target": "Lid# 0"}]}]})"},
          {"scenes/Bad.json", Scene(R"({"template": "Odd"})")}},
         {"templates/Odd.json", "object 'Odd/Knob'", "field 'target'", "bad object path 'Lid# 0'"}},
        {"unknown class", {{"scenes/Bad.json", WithChild(R"({"class": "Nope"})")}},
         {"scenes/Bad.json", "object 'A/B'", "component 'Nope'", "unknown component class"}},
        {"unknown field", {{"scenes/Bad.json", ProbeWith(R"("colour": 1)")}},
         {"scenes/Bad.json", "object 'A/B'", "component 'TestProbe'", "field 'colour'", "no such field"}},
        {"integer given text", {{"scenes/Bad.json", ProbeWith(R"("count": "five")")}},
         {"scenes/Bad.json", "object 'A/B'", "component 'TestProbe'", "field 'count'", "expected an integer, got text \"five\""}},
        {"enumeration given an unknown name", {{"scenes/Bad.json", ProbeWith(R"("mood": "Sleepy")")}},
         {"object 'A/B'", "component 'TestProbe'", "field 'mood'", "one of Calm, Eager, Grumpy"}},
        {"vector of 2 for a Vec3 field", {{"scenes/Bad.json", ProbeWith(R"("offset": [1, 2])")}},
         {"object 'A/B'", "component 'TestProbe'", "field 'offset'", "a vector of 3 numbers"}},
        {"vector of 2 for a position", {{"scenes/Bad.json", Scene(R"({"name": "A", "children": [{"name": "B", "position": [1, 2]}]})")}},
         {"scenes/Bad.json", "object 'A/B'", "field 'position'", "a vector of 3 numbers"}},
        {"no object at the path", {{"scenes/Bad.json", ProbeWith(R"("target": "A/Nowhere")")}},
         {"object 'A/B'", "component 'TestProbe'", "field 'target'", "no object at path 'A/Nowhere'"}},
        {"referenced object lacks the component",
         {{"scenes/Bad.json", Scene(R"({"name": "Bare"}, {"name": "A", "components": [{"class": "TestProbe", "partner": "Bare"}]})")}},
         {"object 'A'", "component 'TestProbe'", "field 'partner'", "'Bare' has no component TestProbe"}},
        {"missing template as an instance", {{"scenes/Bad.json", Scene(R"({"name": "A", "children": [{"template": "Ghost", "name": "G"}]})")}},
         {"scenes/Bad.json", "object 'A/G'", "field 'template'", "no template 'Ghost'"}},
        {"missing template in a field", {{"scenes/Bad.json", ProbeWith(R"("spawn": "Ghost")")}},
         {"object 'A/B'", "component 'TestProbe'", "field 'spawn'", "no template 'Ghost'"}},
        {"invalid JSON", {{"scenes/Bad.json", R"({"objects": [{"name": "A",}]})"}}, {"scenes/Bad.json", "not valid JSON"}},
        {"template that contains itself",
         {{"templates/Loop.json", R"({"name": "Loop", "children": [{"name": "Inner", "children": [{"template": "Loop"}]}]})"},
          {"scenes/Bad.json", Scene(R"({"template": "Loop"})")}},
         {"templates/Loop.json", "object 'Loop/Inner/Loop'", "field 'template'", "contains itself"}},
        {"bad field inside a template",
         {{"templates/Broken.json", R"({"name": "Broken", "children": [{"name": "Part", "components": [{"class": "TestProbe", "count": "x"}]}]})"},
          {"scenes/Bad.json", Scene(R"({"template": "Broken", "name": "B"})")}},
         {"templates/Broken.json", "object 'Broken/Part'", "component 'TestProbe'", "field 'count'", "expected an integer"}},
        {"template path reaching out into the scene",
         {{"templates/Stray.json", R"({"name": "Stray", "components": [{"class": "TestProbe", "target": "A"}]})"},
          {"scenes/Bad.json", Scene(R"({"name": "A"}, {"template": "Stray"})")}},
         {"templates/Stray.json", "object 'Stray'", "component 'TestProbe'", "field 'target'", "no object at path 'A'"}},
        {"edit of an object the instance does not have",
         {{"templates/Lidded.json", R"({"name": "Lidded", "children": [{"name": "Lid"}]})"},
          {"scenes/Bad.json", Scene(R"({"template": "Lidded", "edit": {"Hinge": {"active": false}}})")}},
         {"scenes/Bad.json", "object 'Lidded'", "field 'edit'", "no object 'Hinge'"}},
        {"edit on an object that is no template instance",
         {{"scenes/Bad.json", Scene(R"({"name": "A", "children": [{"name": "B"}], "edit": {"B": {"active": false}}})")}},
         {"scenes/Bad.json", "object 'A'", "field 'edit'", "only a template instance"}},
        {"button calling an unknown operation",
         {{"scenes/Bad.json", WithChild(R"({"class": "Button", "onClick": [{"target": "A", "type": "TestProbe", "op": "Explode"}]})")}},
         {"scenes/Bad.json", "object 'A/B'", "component 'Button'", "field 'onClick'", "no operation TestProbe.Explode"}},
        {"button giving the wrong number of arguments",
         {{"scenes/Bad.json", WithChild(R"({"class": "Button", "onClick": [{"target": "A", "type": "TestProbe", "op": "Add", "args": [1, 2, 3]}]})")}},
         {"object 'A/B'", "component 'Button'", "field 'onClick'", "TestProbe.Add does not take 3 arguments"}},
    };
    return cases;
}

// Each case gets a fresh content folder and a fresh engine (the loader keeps parsed templates).
class SceneDataBadTest : public ::testing::Test {
protected:
    // The process id and the test's name keep the folders apart when several test processes run at
    // once. The folder itself is created later, by Write.
    SceneDataBadTest()
        : dir_(fs::temp_directory_path() /
               ("qv-scenedata-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        // Done for every test, so registering the class again has to be harmless. Without it, the
        // cases would stop at an unknown class and not at the fault they describe.
        RegisterTestProbe();
    }
    ~SceneDataBadTest() override {
        // Both directories are global settings and may point below dir_, so they are reset before
        // the folder is deleted and the next test starts clean.
        Application::SetContentDirectory({});
        Application::SetDataDirectory({});
        fs::remove_all(dir_);
    }

    // Replaces the whole content folder with the given files and returns its path, ready for
    // SetContentDirectory. File names are relative to that folder.
    fs::path Write(const std::vector<std::pair<std::string, std::string>>& files) {
        const fs::path content = dir_ / "content";
        // Files left by an earlier case would still be there for CheckAll, which looks at the
        // content as a whole, and could add problems that belong to another case.
        fs::remove_all(content);
        // Both folders are made even if a case has no templates, since opening an output stream
        // does not create missing folders.
        fs::create_directories(content / "scenes");
        fs::create_directories(content / "templates");
        for (const auto& [name, text] : files) {
            if (name.ends_with('/')) fs::create_directories(content / name);  // a folder in a file's place
            else std::ofstream(content / name) << text;
        }
        return content;
    }

    fs::path dir_;
};

// Runs the whole table through two routes, a real load that throws and the data check that
// collects its findings, and expects the same fragments from both.
TEST_F(SceneDataBadTest, EveryCaseStopsTheLoadNamingWhereAndBuildsNothing) {
    for (const BadCase& c : BadCases()) {
        SCOPED_TRACE(c.what);
        Application::SetContentDirectory(Write(c.files));
        // Engine and log live for one pass of the loop, so nothing parsed or built for one case
        // reaches the next. The content directory is set before they are made.
        Engine engine;
        LogCapture log;
        std::string message;
        try {
            engine.LoadFirstScene("Bad");
            ADD_FAILURE() << "loaded without a DataError";
        } catch (const DataError& e) {
            // Kept for the checks after the try block. If the load does not throw, it stays empty
            // and every fragment is then reported as missing as well.
            message = e.what();
        }
        for (const std::string& fragment : c.fragments)
            EXPECT_NE(message.find(fragment), std::string::npos) << "missing \"" << fragment << "\" in: " << message;
        // No root and no active scene name: the data is found to be bad before the first object is
        // made, so a failed load leaves no half-built scene behind.
        EXPECT_TRUE(engine.roots().empty());
        EXPECT_EQ(engine.activeSceneName(), "");

        // The data check finds the same problem.
        const std::vector<std::string> problems = engine.loader().CheckAll();
        // One single problem must hold all the fragments. Finding them scattered over several
        // reports is not enough, while further unrelated reports are allowed.
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
            return std::all_of(c.fragments.begin(), c.fragments.end(),
                               [&](const std::string& f) { return p.find(f) != std::string::npos; });
        })) << "check-data did not report: " << message;
    }
}

// An instance changes objects deep inside its template; their own references keep pointing
// inside the instance.
TEST_F(SceneDataBadTest, AnInstanceEditsObjectsInsideItsTemplate) {
    // The edit of Lid sets a position and adds a child beside the existing Knob. The edit of Knob
    // names a class the object already has, so it changes that component's count from 1 to 9 and
    // leaves its target alone.
    Application::SetContentDirectory(Write({
        {"templates/Lidded.json", R"({"name": "Lidded", "children": [{"name": "Lid", "children": [
            {"name": "Knob", "components": [{"class": "TestProbe", "count": 1, "target": "."}]}]}]})"},
        {"scenes/Edited.json", R"({"objects": [{"template": "Lidded", "name": "Box", "edit": {
            "Lid": {"position": [0, 2, 0], "children": [{"name": "Hinge"}]},
            "Lid/Knob": {"active": false, "components": [{"class": "TestProbe", "count": 9}]}}}]})"}}));
    Engine engine;
    engine.LoadFirstScene("Edited");
    GameObject* knob = engine.FindByPath("Box/Lid/Knob");
    ASSERT_NE(knob, nullptr);
    EXPECT_FALSE(knob->activeSelf());
    EXPECT_EQ(knob->GetComponent<TestProbe>()->count, 9);
    // The "." was written in the template, where it means the root, Lidded. In this instance that
    // root is the object named Box.
    EXPECT_EQ(knob->GetComponent<TestProbe>()->target.get(), engine.FindByPath("Box"));
    EXPECT_NE(engine.FindByPath("Box/Lid/Hinge"), nullptr);
    ExpectNear(engine.FindByPath("Box/Lid")->transform().localPosition(), Vec3(0, 2, 0));
}

// An edit path may start at the instance itself ("./"); the edited object's own paths still
// start at the root of the file they were written in.
TEST_F(SceneDataBadTest, AnEditPathFromTheInstanceItselfCountsItsLevelsOnce) {
    // The target "." is written in Chest.json, so it means Chest, which is three levels above
    // Knob: Lid, Box, Chest. Counting the "./" as a level of its own would go one too far and land
    // on Room, which the scene supplies as a parent so that such a slip shows.
    Application::SetContentDirectory(Write({
        {"templates/Lidded.json", R"({"name": "Lidded", "children": [{"name": "Lid", "children": [{"name": "Knob"}]}]})"},
        {"templates/Chest.json", R"({"name": "Chest", "children": [{"template": "Lidded", "name": "Box", "edit": {
            "./Lid/Knob": {"components": [{"class": "TestProbe", "target": "."}]}}}]})"},
        {"scenes/Edited.json", R"({"objects": [{"name": "Room", "children": [{"template": "Chest"}]}]})"}}));
    Engine engine;
    engine.LoadFirstScene("Edited");
    GameObject* knob = engine.FindByPath("Room/Chest/Box/Lid/Knob");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetComponent<TestProbe>()->target.get(), engine.FindByPath("Room/Chest"));
}

// RunHeadless makes its own engine, which is why this fixture holds none and the test creates
// none.
TEST_F(SceneDataBadTest, RunHeadlessWithABadFirstSceneGivesStatus2) {
    RunOptions options;
    options.contentDir = Write({{"scenes/Bad.json", ProbeWith(R"("count": "five")")}});
    // Placed below dir_ so that anything written there is removed with the rest of the test's
    // files.
    options.dataDir = dir_ / "data";
    options.firstScene = "Bad";
    // Valid commands are waiting, yet the empty answers below show that none is carried out once
    // the first scene fails to load.
    std::istringstream commands("frames 1\nscene\n");
    std::ostringstream answers;
    LogCapture log;
    EXPECT_EQ(RunHeadless(options, commands, answers, RegisterTestProbe), 2);
    EXPECT_EQ(answers.str(), "");
    // The reason for the failure goes to the log, which keeps the answer stream for replies to
    // commands alone.
    EXPECT_TRUE(log.contains("field 'count'"));
    // The engine made for the run must be gone by the time the status is returned, on this early
    // way out too.
    EXPECT_FALSE(Engine::exists());
}

}  // namespace
}  // namespace qv::test
