#pragma once
// Scene objects: a name, a tag, an active flag, a place in the hierarchy, a transform and
// components. Objects are made and destroyed through the Engine, which owns them.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/core/Math.h"
#include "host/core/Object.h"

namespace qv {

class Collider;
class Component;
class GameObject;
struct PathStep;

// A key for each class, the same wherever it is asked for: finding a component of a final
// class is then a pointer comparison rather than a dynamic cast.
template <class T>
const void* ClassKey() {
    static const char key = 0;
    return &key;
}

// Which of the every-step hooks T has of its own: the engine calls Update, and the physics hands
// a trigger's stay, only to the components whose class does something in it.
struct OwnHooks {
    bool update = true;
    bool triggerStay = true;
};
template <class T>
constexpr OwnHooks OwnHooksOf() {
    return {!std::is_same_v<decltype(&T::Update), void (Component::*)()>,
            !std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>};
}

// Position, rotation and scale relative to the parent, and their world forms.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p) { localPosition_ = p; ++version_; }
    void SetLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); ++version_; }
    void SetLocalScale(const Vec3& s) { localScale_ = s; ++version_; }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& world);
    void SetRotation(const Quat& world);
    Vec3 eulerAngles() const;
    void SetEulerAngles(const Vec3& degrees);
    Vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vec3& degrees);

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    void LookAt(const Vec3& worldTarget, const Vec3& up = Vec3(0, 1, 0));
    void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorld() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;

    // Moves on whenever this transform's local values change (not its parents'); lets the
    // physics and rendering layers notice moved objects cheaply.
    unsigned version() const { return version_; }

    GameObject& gameObject() const { return owner_; }

private:
    // The world matrix and rotation as last worked out, with what they came from: this
    // transform's version and its parent's world. A read checks the chain of versions up to the
    // root and multiplies out only what changed; the figures are the very ones a fresh product
    // of the chain gives.
    struct World {
        glm::mat4 matrix{1.0f};
        Quat rotation = kIdentity;
        glm::mat4 inverse{1.0f};
        bool hasInverse = false;
        std::uint64_t stamp = 0;  // new at each working out; 0: never worked out
        unsigned version = 0;
        const Transform* parent = nullptr;
        std::uint64_t parentStamp = 0;
    };
    const World& CurrentWorld() const;
    const Transform* parentTransform() const;

    GameObject& owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_ = kIdentity;
    Vec3 localScale_{1.0f};
    unsigned version_ = 0;
    mutable World world_;
};

class GameObject final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";

    ~GameObject() override;

    // Created through the current engine, as a root or under `parent`.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Keeps the world position and rotation when `worldPositionStays`, as moving a thing in a
    // scene editor would; otherwise keeps the local values.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    GameObject* root();
    // A child by name, or a path of names "a/b/c" ("Name#k" picks the k-th of that name);
    // inactive children are found too.
    GameObject* FindChild(std::string_view pathOrName) const;
    GameObject* FindChild(std::span<const PathStep> steps) const;
    // The path from the scene root, as the console and the data write it.
    std::string path() const;
    bool isKept() const;  // kept across scene loads (itself or its root)
    bool isDestroying() const { return destroying_; }
    bool CompareTag(std::string_view t) const { return tag == t; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c), ClassKey<T>(), OwnHooksOf<T>());
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (T* t = As<T>(c.get()); t && !isComponentDestroyed(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (T* t = As<T>(c.get()); t && !isComponentDestroyed(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (activeInHierarchy_ || includeInactive)
            if (T* t = GetComponent<T>()) return t;
        for (GameObject* child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The component as a T, or null. A final class has no subclasses, so its key decides.
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_final_v<T>) return ClassKeyOf(c) == ClassKey<T>() ? static_cast<T*>(c) : nullptr;
        else return dynamic_cast<T*>(c);
    }
    template <class T>
    static const T* As(const Component* c) {
        return As<T>(const_cast<Component*>(c));
    }

    // Finds an active object by name, or by path from a root ("Island/Chunk_1_0").
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Engine;
    explicit GameObject(std::string objectName);

    void Attach(std::unique_ptr<Component> component, const void* classKey, OwnHooks hooks);
    static const void* ClassKeyOf(const Component* c);
    static bool isComponentDestroyed(const Component* c);
    void RefreshActiveInHierarchy();

    Transform transform_{*this};
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool kept_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace qv
