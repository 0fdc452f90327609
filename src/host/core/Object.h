#pragma once
// Every scene object and component has a slot in one table. References between them are
// handles (slot + generation): once the object is destroyed its slot's generation moves on and
// every handle to it reads as missing, so nothing can follow a dangling pointer.
#include <cstdint>
#include <vector>

namespace qv {

class Object;

struct ObjectId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0 is never issued: a default id is "none"
    bool operator==(const ObjectId&) const = default;
};

class ObjectTable {
public:
    static ObjectId Add(Object* object);
    static void Remove(ObjectId id);
    static Object* Resolve(ObjectId id) {
        if (id.generation == 0 || id.slot >= entries().size()) return nullptr;
        const Entry& e = entries()[id.slot];
        return e.generation == id.generation ? e.object : nullptr;
    }
    static std::size_t liveCount();

private:
    struct Entry {
        Object* object = nullptr;
        std::uint32_t generation = 0;
    };
    // Every handle's read goes through here: inline, and constant-initialised (an empty vector),
    // so it is there before any object and costs no guard on each read.
    static std::vector<Entry>& entries() { return table_; }
    static constinit inline std::vector<Entry> table_;
};

// Base of GameObject and Component: owns the slot for its lifetime.
class Object {
public:
    Object() : id_(ObjectTable::Add(this)) {}
    virtual ~Object() { ObjectTable::Remove(id_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }

private:
    ObjectId id_;
};

// A safe reference to a GameObject or a component. Reads as missing (null) once its target is
// destroyed. Copyable, comparable, cheap.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? static_cast<const Object*>(object)->id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return static_cast<T*>(ObjectTable::Resolve(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    // True for a handle that was never set (as opposed to one whose target has died).
    bool isNone() const { return id_.generation == 0; }
    ObjectId id() const { return id_; }

    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { id_ = {}; }

private:
    ObjectId id_;
};

}  // namespace qv
