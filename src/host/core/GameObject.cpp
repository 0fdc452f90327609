/*
 * Places scene objects in the world and keeps the tree they form. A Transform stores local values
 * and derives world values on demand, pulling from its parent up to the root and caching the
 * result in world_. Changes to activity, parent or components update the object's own links and
 * flags first, then tell Engine::current(), which runs the resulting hooks. Lookups walk the tree
 * from the engine's roots or from a given object, so apart from plain transform reads most work
 * here needs a running engine.
 */
#include "host/core/GameObject.h"

#include <algorithm>
#include <cmath>

#include "host/core/Component.h"
#include "host/core/Engine.h"
#include "host/core/ObjectPath.h"

namespace qv {

// ---- Transform

glm::mat4 Transform::localMatrix() const {
    // Scaling the rotation's columns equals rotation times scale, so a point is scaled first, then
    // rotated, then moved by the fourth column.
    glm::mat4 m = glm::mat4_cast(localRotation_);
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = glm::vec4(localPosition_, 1.0f);
    return m;
}

namespace {
// Incremented before use, so no computed matrix has stamp 0; that leaves 0 to mean "not computed
// yet" and "no parent".
std::uint64_t lastWorldStamp = 0;
}  // namespace

const Transform* Transform::parentTransform() const {
    const GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

// The parent is brought up to date first, and the cache is reused only if version_, the parent and
// the parent's stamp all match. If a parent goes from stamp 7 to 8, a child holding parentStamp 7
// recomputes and takes a new stamp, which in turn makes its own children recompute. Nothing has to
// be pushed down the tree.
const Transform::World& Transform::CurrentWorld() const {
    const Transform* p = parentTransform();
    const World* above = p ? &p->CurrentWorld() : nullptr;
    const std::uint64_t aboveStamp = above ? above->stamp : 0;
    if (world_.stamp != 0 && world_.version == version_ && world_.parent == p && world_.parentStamp == aboveStamp)
        return world_;
    world_.matrix = above ? above->matrix * localMatrix() : localMatrix();
    // Normalised at each level so that rounding does not build up along a deep chain.
    world_.rotation = above ? glm::normalize(above->rotation * localRotation_) : localRotation_;
    world_.hasInverse = false;
    world_.stamp = ++lastWorldStamp;
    world_.version = version_;
    world_.parent = p;
    world_.parentStamp = aboveStamp;
    return world_;
}

glm::mat4 Transform::localToWorld() const { return CurrentWorld().matrix; }

// Needs only the parent's matrix, so moving this object does not force its own matrix to be
// rebuilt just to read the position.
Vec3 Transform::position() const {
    const Transform* p = parentTransform();
    if (!p) return localPosition_;
    return Vec3(p->CurrentWorld().matrix * glm::vec4(localPosition_, 1.0f));
}

Quat Transform::rotation() const { return parentTransform() ? CurrentWorld().rotation : localRotation_; }

// Multiplies scales axis by axis and ignores rotations: 2 under a parent of 3 gives 6, even if the
// parent is turned.
Vec3 Transform::lossyScale() const {
    const GameObject* p = owner_.parent();
    return p ? p->transform().lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vec3& world) {
    const GameObject* p = owner_.parent();
    SetLocalPosition(p ? p->transform().InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const Quat& world) {
    const GameObject* p = owner_.parent();
    // World rotation is parent times local, so the parent's inverse must stand on the left.
    SetLocalRotation(p ? glm::inverse(p->transform().rotation()) * world : world);
}

Vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }
void Transform::SetEulerAngles(const Vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
Vec3 Transform::localEulerAngles() const { return QuatToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

void Transform::LookAt(const Vec3& worldTarget, const Vec3& up) {
    const Vec3 dir = worldTarget - position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (glm::length(dir) > 1e-6f) SetRotation(LookRotation(dir, up));
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(localToWorld() * glm::vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    const World& w = CurrentWorld();
    if (!w.hasInverse) {
        // Inverted on first need and kept until CurrentWorld recomputes the matrix, which clears
        // hasInverse.
        world_.inverse = glm::inverse(w.matrix);
        world_.hasInverse = true;
    }
    return Vec3(w.inverse * glm::vec4(world, 1.0f));
}

// ---- GameObject

namespace {
// A parent's scale to divide by: a mirrored (negative) part keeps its sign, and a part near zero
// is kept from dividing by zero.
Vec3 SafeDivisor(const Vec3& scale) {
    Vec3 d;
    // For example, -2 stays -2, 0 becomes 1e-6 and -1e-9 becomes -1e-6.
    for (int i = 0; i < 3; ++i) d[i] = std::abs(scale[i]) < 1e-6f ? std::copysign(1e-6f, scale[i]) : scale[i];
    return d;
}
}  // namespace

GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    return Engine::current().CreateObject(std::move(name), parent);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Engine::current().OnActiveChanged(this);
}

void GameObject::RefreshActiveInHierarchy() {
    // Reads the parent's flag, so a parent must be refreshed before its children.
    activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    for (GameObject* child : children_) child->RefreshActiveInHierarchy();
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a loop
    // Taken before relinking, because world values are computed through parent_ and would
    // afterwards follow the new parent.
    const Vec3 worldPos = transform_.position();
    const Quat worldRot = transform_.rotation();
    const Vec3 worldScale = transform_.lossyScale();
    GameObject* old = parent_;
    if (old) std::erase(old->children_, this);
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    if (worldPositionStays) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
        const Vec3 parentScale = newParent ? newParent->transform_.lossyScale() : Vec3(1.0f);
        // A world scale of 6 under a parent scaled by 2 becomes a local scale of 3.
        transform_.SetLocalScale(worldScale / SafeDivisor(parentScale));
    }
    // Only a root's flag counts (see isKept), so an object that gains a parent gives up its own.
    if (newParent) kept_ = false;
    // Comes last: the engine updates its root list from the old and new parent, and may run hooks
    // that see the finished move.
    Engine::current().OnReparented(this, old);
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

GameObject* GameObject::FindChild(std::string_view path) const {
    const std::optional<std::vector<PathStep>> steps = ReadObjectPath(path);
    return steps ? FindChild(*steps) : nullptr;
}

// Each step picks among the children of the object found so far; with no steps the result is this
// object itself.
GameObject* GameObject::FindChild(std::span<const PathStep> steps) const {
    const GameObject* at = this;
    for (const PathStep& step : steps) {
        at = PickStep(at->children_, step);
        if (!at) return nullptr;
    }
    return const_cast<GameObject*>(at);
}

// Three siblings named Lamp read as Lamp, Lamp#1 and Lamp#2; those being destroyed are not
// counted, so a number can drop when an earlier one goes.
std::string GameObject::path() const {
    // Siblings of the same name are told apart by "#k", as the console reads paths.
    auto segment = [](const GameObject* o) {
        const std::vector<GameObject*>& siblings =
            o->parent_ ? o->parent_->children_ : Engine::current().roots();
        int before = 0;
        for (GameObject* s : siblings) {
            if (s == o) break;
            if (s->name == o->name && !s->destroying_) ++before;
        }
        return before == 0 ? o->name : o->name + "#" + std::to_string(before);
    };
    std::string out = segment(this);
    for (const GameObject* p = parent_; p; p = p->parent_) out = segment(p) + "/" + out;
    return out;
}

bool GameObject::isKept() const {
    const GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->kept_;
}

void GameObject::Attach(std::unique_ptr<Component> component, const void* classKey, OwnHooks hooks) {
    Component* c = component.get();
    c->owner_ = this;
    c->classKey_ = classKey;
    c->ownHooks_ = hooks;
    components_.push_back(std::move(component));
    // The engine files the component by its class key and hooks and may run Awake at once, so
    // owner, key, hooks and list entry must be set by now.
    Engine::current().OnAttached(c);
}

bool GameObject::isComponentDestroyed(const Component* c) { return c->destroying_; }

namespace {
// Depth first, a parent before its children; an inactive or dying object hides its whole subtree.
GameObject* FindActive(GameObject* o, std::string_view name) {
    if (!o->activeInHierarchy() || o->isDestroying()) return nullptr;
    if (o->name == name) return o;
    for (GameObject* child : o->children())
        if (GameObject* found = FindActive(child, name)) return found;
    return nullptr;
}

void CollectTagged(GameObject* o, std::string_view tag, std::vector<GameObject*>& out) {
    if (!o->activeInHierarchy() || o->isDestroying()) return;
    if (o->tag == tag) out.push_back(o);
    for (GameObject* child : o->children()) CollectTagged(child, tag, out);
}
}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    Engine& engine = Engine::current();
    // A slash makes it a path from a root; a plain name is searched for at any depth.
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* o = engine.FindByPath(nameOrPath);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    for (GameObject* r : engine.roots())
        if (GameObject* found = FindActive(r, nameOrPath)) return found;
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    std::vector<GameObject*> all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* r : Engine::current().roots()) CollectTagged(r, tag, out);
    return out;
}

}  // namespace qv
