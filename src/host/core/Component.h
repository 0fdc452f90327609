#pragma once
// Components: behaviour attached to a scene object. The engine calls the hooks:
//   Awake       once, when the object is first active (at creation if it is)
//   OnEnable    each time the component becomes enabled and its object active
//   Start       once, in the first-frame phase before its first Update
//   Update      each frame while enabled and active
//   OnDisable   when it stops being enabled-and-active, and before destruction
//   OnDestroy   at destruction, if Awake ran
//   OnTrigger*  after physics steps, while its object is active
//   OnApplicationFocus  when the window gains or loses the player's attention (Engine::NotifyFocus)
#include <string>
#include <string_view>

#include "host/core/GameObject.h"
#include "host/core/Routine.h"

namespace qv {

class Collider;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    const std::string& name() const { return owner_->name; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }
    bool isDestroying() const { return destroying_; }
    // Whether its class has an OnTriggerStay of its own (the others' is the empty default).
    bool hearsTriggerStay() const { return ownHooks_.triggerStay; }

    // The registered class name ("Component" for unregistered classes).
    std::string_view className() const;

    // Runs the routine at once up to its first wait. An inactive object starts nothing (logged).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    // The window lost the keyboard or was minimised (false), or has the keyboard again (true).
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    // Trigger volumes: delivered after a physics step to the components of both objects, with
    // the other object's collider (which may itself be a trigger: see Collider::isTrigger).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

private:
    friend class Engine;
    friend class GameObject;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and no OnDisable since
    bool destroying_ = false;
    bool waitingForStart_ = false;  // looked at for its Start and found not ready
    OwnHooks ownHooks_;
    std::size_t listIndex_ = 0;   // place in the engine's component list
    std::size_t classListIndex_ = 0;  // and in its list of the class
    const void* classKey_ = nullptr;  // ClassKey of the class it was made as
};

inline const void* GameObject::ClassKeyOf(const Component* c) { return c->classKey_; }

}  // namespace qv
