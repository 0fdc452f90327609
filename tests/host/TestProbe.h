#pragma once
// A component for the scene data and console tests: one field of every kind the codecs read,
// operations of every shape the bindings and the console call, and a record of its hooks.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/core/Log.h"
#include "host/core/Registry.h"
#include "host/scene/SceneLoader.h"

namespace qv::test {

enum class ProbeMood { Calm, Eager, Grumpy };

class TestProbe : public Component {
public:
    int count = 0;
    float speed = 0.0f;
    bool flag = false;
    std::string label;
    Vec3 offset{0.0f};
    ProbeMood mood = ProbeMood::Calm;
    std::array<int, 5> slots{};
    std::vector<int> numbers;
    std::vector<std::vector<int>> grid;
    std::map<std::string, int> scores;
    Ref<GameObject> target;
    Ref<TestProbe> partner;
    TemplateRef spawn;

    // Hooks seen by this probe; `events` keeps "name:Hook" of every probe, in order.
    int awakes = 0, enables = 0, starts = 0, disables = 0, destroys = 0;
    static inline std::vector<std::string> events;
    // What Awake found behind its references: fields must all be set before any Awake.
    std::string targetAtAwake, partnerLabelAtAwake;

    // The console fuzzer calls these with any integers: sums stop at the ends of int.
    void Reset() { count = 0; }
    void Add(int n) { count = Clamped(std::int64_t{count} + n); }
    void Add(int n, int times) { count = Clamped(std::int64_t{count} + std::int64_t{n} * times); }
    std::int64_t Doubled() const { return std::int64_t{count} * 2; }
    void CopyFrom(TestProbe* other) { count = other ? other->count : -1; }
    void Say(const std::string& text) { Log::Info(text); }

    void Awake() override {
        ++awakes;
        targetAtAwake = target ? target->path() : "none";
        partnerLabelAtAwake = partner ? partner->label : "none";
        note("Awake");
    }
    void OnEnable() override { ++enables; note("OnEnable"); }
    void Start() override { ++starts; note("Start"); }
    void OnDisable() override { ++disables; note("OnDisable"); }
    void OnDestroy() override { ++destroys; note("OnDestroy"); }

    static void Describe(ClassInfo<TestProbe>& c) {
        RegisterEnum<ProbeMood>({{"Calm", ProbeMood::Calm}, {"Eager", ProbeMood::Eager}, {"Grumpy", ProbeMood::Grumpy}});
        c.field("count", &TestProbe::count)
            .field("speed", &TestProbe::speed)
            .field("flag", &TestProbe::flag)
            .field("label", &TestProbe::label)
            .field("offset", &TestProbe::offset)
            .field("mood", &TestProbe::mood)
            .field("slots", &TestProbe::slots)
            .field("numbers", &TestProbe::numbers)
            .field("grid", &TestProbe::grid)
            .field("scores", &TestProbe::scores)
            .field("target", &TestProbe::target)
            .field("partner", &TestProbe::partner)
            .field("spawn", &TestProbe::spawn)
            .property<int>("awakes", [](TestProbe& p) { return p.awakes; })
            .op("Reset", &TestProbe::Reset)
            .op("Add", static_cast<void (TestProbe::*)(int)>(&TestProbe::Add))
            .op("Add", static_cast<void (TestProbe::*)(int, int)>(&TestProbe::Add))
            .op("Doubled", &TestProbe::Doubled)
            .op("CopyFrom", &TestProbe::CopyFrom)
            .op("Say", &TestProbe::Say);
    }

private:
    static int Clamped(std::int64_t n) { return static_cast<int>(std::clamp<std::int64_t>(n, INT_MIN, INT_MAX)); }
    void note(const char* hook) { events.push_back(gameObject().path() + ":" + hook); }
};

inline void RegisterTestProbe() { Registry::Add<TestProbe>("TestProbe"); }

}  // namespace qv::test
