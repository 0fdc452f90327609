#pragma once
// A running engine for unit tests, stepped by hand with fixed frames.
#include <string>
#include <vector>

#include "host/core/Engine.h"
#include "host/core/Log.h"

namespace qv::test {

constexpr double kFrame = 1.0 / 60.0;

struct EngineFixture {
    std::vector<std::string> journal;  // outlives the engine: its teardown still records
    Engine engine;
    LogCapture log;

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
    }
    GameObject* make(const std::string& name, GameObject* parent = nullptr) {
        return engine.CreateObject(name, parent);
    }
};

// Records the hooks it sees into a journal, as "label:Hook". The journal and label are taken
// from `nextJournal` and `nextLabel` when it is made, so even the Awake inside AddComponent is recorded.
class Recorder : public Component {
public:
    static inline std::vector<std::string>* nextJournal = nullptr;
    static inline std::string nextLabel;

    std::vector<std::string>* journal = nextJournal;
    std::string label = nextLabel;

    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update() override { note("Update"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
    void OnApplicationFocus(bool hasFocus) override { note(hasFocus ? "FocusGained" : "FocusLost"); }

protected:
    void note(const char* hook) {
        if (journal) journal->push_back(label + ":" + hook);
    }
};

template <class T = Recorder>
T* AddRecorder(GameObject* o, std::vector<std::string>& journal, std::string label) {
    Recorder::nextJournal = &journal;
    Recorder::nextLabel = std::move(label);
    T* r = o->AddComponent<T>();
    Recorder::nextJournal = nullptr;
    return r;
}

}  // namespace qv::test
