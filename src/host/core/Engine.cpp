#include "host/core/Engine.h"

#include <time.h>

#include <algorithm>
#include <utility>

#include "host/core/Application.h"
#include "host/core/Errors.h"
#include "host/core/Log.h"
#include "host/core/ObjectPath.h"
#include "host/core/Registry.h"
#include "host/scene/SceneLoader.h"

namespace qv {
namespace {

Engine* currentEngine = nullptr;
// At most this many physics steps in one frame; a longer frame drops the rest rather than
// spiralling into ever longer frames.
constexpr int kMaxFixedSteps = 8;

// Runs one hook of one component. A failing hook is logged and the frame goes on; bad data ends
// the run.
template <class F>
void CallHook(Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const DataError&) {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string(c->className()) + "." + hook + " on '" + c->gameObject().path() + "': " + e.what());
    }
}

std::vector<GameObject*> Subtree(GameObject* root) {
    std::vector<GameObject*> out{root};
    for (std::size_t i = 0; i < out.size(); ++i)
        for (GameObject* child : out[i]->children()) out.push_back(child);
    return out;
}

// Adds the time since the last lap to a phase's sum; without sums to add to, it reads no clock.
// The time is the thread's processor time: on a busy machine, what others take of the cores
// does not count as the frame's.
class PhaseStopwatch {
public:
    explicit PhaseStopwatch(PhaseTimes* sums) : sums_(sums) {
        if (sums_) last_ = ThreadSeconds();
    }
    void Lap(double PhaseTimes::*phase) {
        if (!sums_) return;
        const double now = ThreadSeconds();
        sums_->*phase += now - last_;
        last_ = now;
    }

private:
    PhaseTimes* sums_;
    double last_ = 0.0;
};

// Closes the gaps destroyed components left in a list, keeping the flags `beside` it (if any) in
// step and each one's `place` in it up to date; those before the first gap stand as they were.
void CloseGaps(std::vector<Component*>& list, std::size_t Component::*place, std::vector<bool>* beside) {
    std::size_t kept = std::find(list.begin(), list.end(), nullptr) - list.begin();
    for (std::size_t i = kept; i < list.size(); ++i) {
        if (!list[i]) continue;
        list[kept] = list[i];
        list[kept]->*place = kept;
        if (beside) (*beside)[kept] = (*beside)[i];
        ++kept;
    }
    list.resize(kept);
    if (beside) beside->resize(kept);
}

}  // namespace

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

Engine::Engine() {
    if (currentEngine) throw std::logic_error("only one engine may exist at a time");
    currentEngine = this;
    RegisterHostClasses();
    loader_ = std::make_unique<SceneLoader>(*this);
    Application::ClearQuit();
}

Engine::~Engine() {
    Shutdown();
    loader_.reset();
    currentEngine = nullptr;
}

Engine& Engine::current() {
    if (!currentEngine) throw std::logic_error("no engine is running");
    return *currentEngine;
}

bool Engine::exists() { return currentEngine != nullptr; }

// ---- The frame, in its one fixed order.

void Engine::RunFrame(double frameTime) {
    clock_.frameCount += 1;
    clock_.unscaledDeltaTime = static_cast<float>(frameTime);
    clock_.unscaledTime += frameTime;
    clock_.deltaTime = static_cast<float>(frameTime * clock_.timeScale);
    clock_.frameDelta = frameTime * clock_.timeScale;
    clock_.time += clock_.frameDelta;

    PhaseStopwatch watch(phaseTiming_ ? &phaseTimes_ : nullptr);
    for (EngineSystem* s : systems_) s->PollInput();          // 1. input
    watch.Lap(&PhaseTimes::input);
    RunStarts();                                              // 2. first frames
    watch.Lap(&PhaseTimes::starts);
    RunFrameSteps();                                          // 3. navigation,
    watch.Lap(&PhaseTimes::navigation);
    RunFixedSteps();                                          //    then physics and triggers
    watch.Lap(&PhaseTimes::physics);
    RunUpdates();                                             // 4. per-frame steps
    watch.Lap(&PhaseTimes::updates);
    routines_.RunPhase(clock_);                               // 5. timed routines
    watch.Lap(&PhaseTimes::routines);
    RunDestructions();                                        // 6. destruction, then scene switch
    if (!pendingScene_.empty()) SwitchScene();
    watch.Lap(&PhaseTimes::destruction);
    for (EngineSystem* s : systems_) s->Render();             // 7. rendering
    watch.Lap(&PhaseTimes::render);
}

void Engine::RunStarts() {
    // Only an attach, a wake, an activation, an enable or a move in the hierarchy can make a
    // waiting component ready; without one there is nothing to look at.
    if (!startsMayBeDue_) return;
    startsMayBeDue_ = false;
    // Those already looked at and found not ready come first; unless something could have made
    // one of them ready since, only the ones attached after them are looked at.
    const std::size_t from = waitingMayBeReady_ ? 0 : lookedAtStarts_;
    waitingMayBeReady_ = false;
    std::size_t kept = from;
    // Components made by a Start get theirs in the same pass.
    for (std::size_t i = from; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i].get();
        if (!c || c->started_ || c->destroying_) continue;
        if (!c->awoken_ || !c->isActiveAndEnabled()) {
            c->waitingForStart_ = true;
            pendingStarts_[kept++] = pendingStarts_[i];
            continue;
        }
        c->waitingForStart_ = false;
        c->started_ = true;
        CallHook(c, "Start", [c] { c->Start(); });
    }
    pendingStarts_.resize(kept);
    lookedAtStarts_ = kept;
}

// A component found not ready for its Start may be ready now: the next pass looks at them all.
void Engine::RecheckIfWaiting(const Component* component) {
    if (component->waitingForStart_) waitingMayBeReady_ = true;
}

void Engine::RecheckWaitingIn(GameObject* object) {
    for (GameObject* o : Subtree(object))
        for (auto& c : o->components_) RecheckIfWaiting(c.get());
}

void Engine::RunFrameSteps() {
    if (clock_.deltaTime > 0.0f)
        for (EngineSystem* s : systems_) s->FrameStep(clock_.deltaTime);
}

void Engine::RunFixedSteps() {
    clock_.fixedAccumulator += clock_.frameDelta;
    int steps = 0;
    // The same allowance as timed waits: float step lengths must not lose a step to rounding.
    while (clock_.fixedAccumulator + 1e-6 >= clock_.fixedDeltaTime) {
        clock_.fixedAccumulator -= clock_.fixedDeltaTime;
        if (++steps > kMaxFixedSteps) {
            clock_.fixedAccumulator = 0.0;
            break;
        }
        for (EngineSystem* s : systems_) s->FixedStep(clock_.fixedDeltaTime);
    }
}

void Engine::RunUpdates() {
    // Components added during this pass wait for their Start next frame.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!updates_[i]) continue;
        Component* c = components_[i];
        if (!c || !c->started_ || c->destroying_ || !c->isActiveAndEnabled()) continue;
        CallHook(c, "Update", [c] { c->Update(); });
    }
}

void Engine::RunDestructions() {
    for (auto& d : delayedDestroys_) {
        if (clock_.time + 1e-6 < d.due) continue;
        if (GameObject* o = d.object.get()) Destroy(o);
        if (Component* c = d.component.get()) Destroy(c);
        d.object.reset();
        d.component.reset();
    }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object && !d.component; });

    // OnDestroy may destroy more: keep going until nothing is queued.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& ref : components)
            if (Component* c = ref.get()) DestroyImmediate(c);
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : objects)
            if (GameObject* o = ref.get()) DestroyImmediate(o);
    }
    if (componentsDirty_) CompactComponents();
}

// ---- Objects.

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
    auto* object = new GameObject(std::move(name));
    if (parent) {
        object->parent_ = parent;
        parent->children_.push_back(object);
        object->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(object);
    }
    return object;
}

void Engine::Destroy(GameObject* object, float delay) {
    if (!object || object->destroying_) return;
    if (delay > 0.0f) {
        delayedDestroys_.push_back({object, nullptr, clock_.time + delay});
        return;
    }
    for (GameObject* o : Subtree(object)) {
        o->destroying_ = true;
        for (auto& c : o->components_) c->destroying_ = true;
    }
    destroyQueue_.push_back(object);
}

void Engine::Destroy(Component* component, float delay) {
    if (!component || component->destroying_) return;
    if (delay > 0.0f) {
        delayedDestroys_.push_back({nullptr, component, clock_.time + delay});
        return;
    }
    component->destroying_ = true;
    componentDestroyQueue_.push_back(component);
}

void Engine::DestroyImmediate(GameObject* object) {
    if (!object) return;
    Ref<GameObject> guard(object);
    Teardown(object);
    if (!guard) return;  // a hook already deleted it
    // Unhook from the hierarchy, then free the subtree.
    if (GameObject* p = object->parent_) {
        std::erase(p->children_, object);
    } else {
        std::erase(roots_, object);
    }
    object->parent_ = nullptr;
    Delete(object);
}

void Engine::Teardown(GameObject* object) {
    // OnDisable for everything still enabled, then OnDestroy, parents before children.
    const std::vector<GameObject*> all = Subtree(object);
    for (GameObject* o : all) {
        o->destroying_ = true;
        for (auto& c : o->components_) c->destroying_ = true;
    }
    std::vector<Ref<Component>> comps;
    for (GameObject* o : all)
        for (auto& c : o->components_) comps.push_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c) continue;
        routines_.StopAll(c);
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            CallHook(c, "OnDisable", [c] { c->OnDisable(); });
        }
    }
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (c && c->awoken_) CallHook(c, "OnDestroy", [c] { c->OnDestroy(); });
        if (c) routines_.StopAll(c);  // routines started by OnDestroy end with it
    }
}

void Engine::Delete(GameObject* object) {
    for (GameObject* child : object->children_) {
        child->parent_ = nullptr;
        Delete(child);
    }
    object->children_.clear();
    for (auto& c : object->components_) Unlist(c.get());
    delete object;
}

void Engine::DestroyImmediate(Component* component) {
    if (!component) return;
    Ref<Component> guard(component);
    component->destroying_ = true;
    routines_.StopAll(component);
    if (component->enabledCalled_) {
        component->enabledCalled_ = false;
        CallHook(component, "OnDisable", [component] { component->OnDisable(); });
    }
    if (guard && component->awoken_) CallHook(component, "OnDestroy", [component] { component->OnDestroy(); });
    if (!guard) return;
    routines_.StopAll(component);
    GameObject* owner = component->owner_;
    Unlist(component);
    auto& list = owner->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == component; });
    if (it != list.end()) list.erase(it);
}

void Engine::Unlist(Component* component) {
    RecheckIfWaiting(component);  // so that the pass lets go of it
    if (component->listIndex_ < components_.size() && components_[component->listIndex_] == component) {
        components_[component->listIndex_] = nullptr;
        componentsDirty_ = true;
    }
    auto found = byClass_.find(component->classKey_);
    if (found == byClass_.end()) return;
    std::vector<Component*>& members = found->second.members;
    if (component->classListIndex_ < members.size() && members[component->classListIndex_] == component) {
        members[component->classListIndex_] = nullptr;
        found->second.dirty = true;
    }
}

void Engine::CompactComponents() {
    CloseGaps(components_, &Component::listIndex_, &updates_);
    for (auto& [key, list] : byClass_) {
        if (list.dirty) CloseGaps(list.members, &Component::classListIndex_, nullptr);
        list.dirty = false;
    }
    componentsDirty_ = false;
}

const std::vector<Component*>& Engine::componentsOfClass(const void* classKey) const {
    static const std::vector<Component*> none;
    auto found = byClass_.find(classKey);
    return found == byClass_.end() ? none : found->second.members;
}

void Engine::KeepAcrossLoads(GameObject* object) {
    if (!object) return;
    GameObject* r = object->root();
    if (r != object) Log::Warning("only root objects are kept across scene loads; keeping the root of '" + object->path() + "'");
    r->kept_ = true;
}

GameObject* Engine::FindByPath(std::string_view path) const {
    const std::optional<std::vector<PathStep>> steps = ReadObjectPath(path);
    if (!steps || steps->empty()) return nullptr;
    GameObject* root = PickStep(roots_, steps->front());
    return root ? root->FindChild(std::span(*steps).subspan(1)) : nullptr;
}

void Engine::EndLoad(GameObject* builtRoot) {
    if (loadDepth_ > 0) --loadDepth_;
    if (loadDepth_ == 0 && builtRoot) Wake(builtRoot);
}

// ---- Activity.

void Engine::OnAttached(Component* component) {
    startsMayBeDue_ = true;
    component->listIndex_ = components_.size();
    components_.push_back(component);
    updates_.push_back(component->ownHooks_.update);
    std::vector<Component*>& classmates = byClass_[component->classKey_].members;
    component->classListIndex_ = classmates.size();
    classmates.push_back(component);
    pendingStarts_.push_back(component);
    if (loadDepth_ == 0 && component->owner_->activeInHierarchy()) {
        component->awoken_ = true;
        CallHook(component, "Awake", [component] { component->Awake(); });
        if (component->enabled_ && !component->enabledCalled_ && component->isActiveAndEnabled() && !component->destroying_) {
            component->enabledCalled_ = true;
            CallHook(component, "OnEnable", [component] { component->OnEnable(); });
        }
    }
}

void Engine::Wake(GameObject* object) {
    startsMayBeDue_ = true;
    std::vector<Ref<Component>> comps;
    for (GameObject* o : Subtree(object))
        if (o->activeInHierarchy_ && !o->destroying_)
            for (auto& c : o->components_) comps.push_back(c.get());
    // Awake and OnEnable per component, in order, as each object comes alive.
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c || c->destroying_ || !c->owner_->activeInHierarchy()) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            RecheckIfWaiting(c);
            CallHook(c, "Awake", [c] { c->Awake(); });
        }
        if (ref && c->enabled_ && !c->enabledCalled_ && c->isActiveAndEnabled() && !c->destroying_) {
            c->enabledCalled_ = true;
            CallHook(c, "OnEnable", [c] { c->OnEnable(); });
        }
    }
}

void Engine::Deactivate(GameObject* object) {
    std::vector<Ref<Component>> comps;
    for (GameObject* o : Subtree(object))
        for (auto& c : o->components_) comps.push_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c || c->owner_->activeInHierarchy()) continue;
        routines_.StopAll(c);  // deactivation ends an object's routines
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            CallHook(c, "OnDisable", [c] { c->OnDisable(); });
        }
    }
}

void Engine::OnActiveChanged(GameObject* object) {
    startsMayBeDue_ = true;
    const bool was = object->activeInHierarchy_;
    object->RefreshActiveInHierarchy();
    if (object->activeInHierarchy_) RecheckWaitingIn(object);
    if (was == object->activeInHierarchy_ || loadDepth_ > 0) return;
    if (object->activeInHierarchy_)
        Wake(object);
    else
        Deactivate(object);
}

void Engine::OnReparented(GameObject* object, GameObject* oldParent) {
    startsMayBeDue_ = true;
    if (oldParent == nullptr) std::erase(roots_, object);
    if (object->parent_ == nullptr) roots_.push_back(object);
    OnActiveChanged(object);
}

void Engine::OnEnabledChanged(Component* c) {
    startsMayBeDue_ = true;
    if (c->enabled_) RecheckIfWaiting(c);
    if (!c->awoken_ || c->destroying_ || loadDepth_ > 0) return;
    if (c->isActiveAndEnabled() && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        CallHook(c, "OnEnable", [c] { c->OnEnable(); });
    } else if (!c->isActiveAndEnabled() && c->enabledCalled_) {
        c->enabledCalled_ = false;
        CallHook(c, "OnDisable", [c] { c->OnDisable(); });
    }
}

// ---- Scenes.

void Engine::LoadScene(std::string name) { pendingScene_ = std::move(name); }

void Engine::LoadFirstScene(const std::string& name) {
    pendingScene_ = name;
    SwitchScene();
}

void Engine::SwitchScene() {
    const std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    for (EngineSystem* s : systems_) s->OnSceneUnloading();
    std::vector<Ref<GameObject>> old;
    for (GameObject* r : roots_)
        if (!r->kept_) old.push_back(r);
    for (auto& ref : old)
        if (GameObject* o = ref.get()) DestroyImmediate(o);
    RunDestructions();
    const std::string previous = std::exchange(activeScene_, name);
    if (!firstSceneLoaded_) {
        firstSceneLoaded_ = true;
        for (auto& hook : firstSceneHooks_) hook();
    }
    try {
        loader_->LoadScene(name);
    } catch (...) {
        activeScene_ = previous;  // a scene that failed to load never became the active one
        throw;
    }
}

void Engine::RemoveSystem(EngineSystem* system) { std::erase(systems_, system); }

void Engine::Shutdown() {
    routines_.Clear();
    while (!roots_.empty()) {
        GameObject* last = roots_.back();
        try {
            DestroyImmediate(last);
        } catch (...) {
            // Going away; a failing OnDestroy cannot stop it, and the object still goes.
            if (!roots_.empty() && roots_.back() == last) {
                roots_.pop_back();
                Delete(last);
            }
        }
    }
    pendingStarts_.clear();
    lookedAtStarts_ = 0;
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    delayedDestroys_.clear();
    if (componentsDirty_) CompactComponents();
}

void Engine::NotifyQuit() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]) CallHook(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
}

void Engine::NotifyFocus(bool hasFocus) {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && !c->isDestroying() && c->isActiveAndEnabled())
            CallHook(c, "OnApplicationFocus", [c, hasFocus] { c->OnApplicationFocus(hasFocus); });
}

}  // namespace qv
