#pragma once
// The engine: owns the scene objects, runs the frame in its fixed order, switches scenes and
// keeps the timed routines. One engine exists at a time; the game reaches it through the
// static helpers (GameObject::Find, Time, ...) which all go through Engine::current().
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/core/Component.h"
#include "host/core/GameObject.h"
#include "host/core/RoutineScheduler.h"
#include "host/core/Time.h"

namespace qv {

class SceneLoader;

// Where the frames' time went, phase by phase: seconds of the thread's processor time summed
// over the frames run while timing was on (Engine::SetPhaseTiming). For benchmarks: off, the
// frame reads no clock.
struct PhaseTimes {
    double input = 0.0;
    double starts = 0.0;
    double navigation = 0.0;   // the systems' frame steps
    double physics = 0.0;      // the fixed steps, with their trigger events
    double updates = 0.0;
    double routines = 0.0;
    double destruction = 0.0;  // with a scene switch
    double render = 0.0;
};

// The calling thread's processor time, in seconds from an arbitrary start.
double ThreadSeconds();

// A platform service that takes part in the frame (input, physics, rendering...).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void PollInput() {}                 // phase 1
    virtual void FrameStep(float /*dt*/) {}     // phase 3, once a frame before the physics steps (navigation)
    virtual void FixedStep(float /*dt*/) {}     // phase 3, once per physics step
    virtual void Render() {}                    // phase 7
    virtual void OnSceneUnloading() {}          // before the objects of the old scene go
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    // ---- The frame. `frameTime` is the unscaled frame time in seconds.
    void RunFrame(double frameTime);
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    void SetPhaseTiming(bool on) { phaseTiming_ = on; }
    const PhaseTimes& phaseTimes() const { return phaseTimes_; }
    void ResetPhaseTimes() { phaseTimes_ = PhaseTimes{}; }

    // ---- Objects.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Destruction happens at the end of the frame (or `delay` game seconds later). Until then the
    // object still resolves but takes no further part in the frame.
    void Destroy(GameObject* object, float delay = 0.0f);
    void Destroy(Component* component, float delay = 0.0f);
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);
    void KeepAcrossLoads(GameObject* object);
    const std::vector<GameObject*>& roots() const { return roots_; }
    // "A/B#1/C": names from a root object, inactive objects included.
    GameObject* FindByPath(std::string_view path) const;
    // Every component in creation order; entries of destroyed components are null until the
    // end of the frame.
    const std::vector<Component*>& components() const { return components_; }
    // The components made as the class of `classKey` (see ClassKey), in creation order, with the
    // same null entries: for finding the few of one class without going through them all.
    const std::vector<Component*>& componentsOfClass(const void* classKey) const;

    // Objects built while a load is open get their Awake/OnEnable only when it closes, after
    // their fields are set; loads nest.
    void BeginLoad() { ++loadDepth_; }
    void EndLoad(GameObject* builtRoot);

    // ---- Scenes.
    // Asks for `name` to replace the current scene at the end of this frame.
    void LoadScene(std::string name);
    // Loads now, before any frame. The first-scene hooks run once, just before the first scene's
    // objects are made (activeSceneName() already names it), so what they set up is there when
    // those objects wake.
    void LoadFirstScene(const std::string& name);
    const std::string& activeSceneName() const { return activeScene_; }
    void AddFirstSceneHook(std::function<void()> hook) { firstSceneHooks_.push_back(std::move(hook)); }
    SceneLoader& loader() { return *loader_; }

    // ---- Routines and systems.
    RoutineScheduler& routines() { return routines_; }
    void AddSystem(EngineSystem* system) { systems_.push_back(system); }
    void RemoveSystem(EngineSystem* system);

    // Calls OnApplicationQuit everywhere; the caller then ends the loop.
    void NotifyQuit();
    // Calls OnApplicationFocus everywhere: the window's focus changed (or the console says so).
    void NotifyFocus(bool hasFocus);
    // Destroys every object, kept ones too, while the platform systems still exist (their
    // components' OnDisable and OnDestroy may still need them). The destructor does it too.
    void Shutdown();

    // Internal, used by GameObject and Component.
    void OnAttached(Component* component);
    void OnActiveChanged(GameObject* object);
    void OnEnabledChanged(Component* component);
    void OnReparented(GameObject* object, GameObject* oldParent);

private:
    void RunStarts();
    void RecheckIfWaiting(const Component* component);
    void RecheckWaitingIn(GameObject* object);
    void RunFrameSteps();
    void RunFixedSteps();
    void RunUpdates();
    void RunDestructions();
    void SwitchScene();
    void Wake(GameObject* object);
    void Deactivate(GameObject* object);
    void Teardown(GameObject* object);
    void Delete(GameObject* object);
    void Unlist(Component* component);
    void CompactComponents();

    Clock clock_;
    bool phaseTiming_ = false;
    PhaseTimes phaseTimes_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> components_;
    // Beside each entry of components_: whether its class has an Update of its own, so the
    // update pass reads no component that has nothing to do in it.
    std::vector<bool> updates_;
    struct ClassList {
        std::vector<Component*> members;
        bool dirty = false;  // holds null entries
    };
    std::unordered_map<const void*, ClassList> byClass_;
    // Components waiting for their Start: those looked at and found not ready, then those
    // attached since.
    std::vector<Ref<Component>> pendingStarts_;
    std::size_t lookedAtStarts_ = 0;
    bool startsMayBeDue_ = false;
    bool waitingMayBeReady_ = false;  // one of those looked at may be ready now
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    struct DelayedDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    bool componentsDirty_ = false;
    int loadDepth_ = 0;

    std::string activeScene_;
    std::string pendingScene_;
    bool firstSceneLoaded_ = false;
    std::vector<std::function<void()>> firstSceneHooks_;
    std::unique_ptr<SceneLoader> loader_;

    RoutineScheduler routines_;
    std::vector<EngineSystem*> systems_;
};

// Short forms the game code uses.
inline void Destroy(GameObject* object, float delay = 0.0f) { Engine::current().Destroy(object, delay); }
inline void Destroy(Component* component, float delay = 0.0f) { Engine::current().Destroy(component, delay); }
inline void KeepAcrossLoads(GameObject* object) { Engine::current().KeepAcrossLoads(object); }

}  // namespace qv
