#pragma once
// One table per class: the names the scene data, the buttons, animation events and the console
// use for its fields and public operations. A class registers itself once with Describe:
//
//   void ChunkController::Describe(ClassInfo<ChunkController>& c) {
//       c.field("coX", &ChunkController::coX).op("BuyChunk", &ChunkController::BuyChunk);
//   }
//   Registry::Add<ChunkController>("ChunkController");
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "host/core/Codec.h"
#include "host/core/Component.h"
#include "host/core/Value.h"

namespace qv {

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<Value(Object*)> get;
    std::function<void(Object*, const Value&, const DecodeContext&)> set;  // null for read-only
    std::function<void(const Value&, const DecodeContext&)> check;         // type check without a target
};

struct OpInfo {
    std::string name;
    std::size_t arity = 0;
    std::function<Value(Object*, const std::vector<Value>&, const DecodeContext&)> invoke;
    std::function<void(const std::vector<Value>&, const DecodeContext&)> check;
};

class ClassInfoBase {
public:
    std::string name;
    const ClassInfoBase* base = nullptr;
    std::type_index type = typeid(void);
    bool builtin = false;  // GameObject and Transform: they act on the object itself
    std::function<Component*(GameObject&)> create;  // null when it cannot be added from data
    std::function<bool(const Component*)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const OpInfo* FindOp(std::string_view opName, std::size_t arity) const;
    bool HasOp(std::string_view opName) const;
    bool IsA(const ClassInfoBase* other) const;
    // What fields and operations of this class act on for `object`: its first component of this
    // class (or the object itself for the built-in classes); null if it has none.
    Object* TargetOn(GameObject& object) const;
    bool IsOn(const GameObject& object) const;
};

template <class T>
class ClassInfo {
public:
    explicit ClassInfo(ClassInfoBase& info) : info_(info) {}

    template <class M>
    ClassInfo& field(std::string fieldName, M T::*member) {
        FieldInfo f;
        f.name = std::move(fieldName);
        f.typeName = Codec<M>::typeName();
        f.get = [member](Object* o) { return Codec<M>::encode(static_cast<T*>(o)->*member); };
        f.set = [member](Object* o, const Value& v, const DecodeContext& ctx) {
            static_cast<T*>(o)->*member = Codec<M>::decode(v, ctx);
        };
        f.check = [](const Value& v, const DecodeContext& ctx) { (void)Codec<M>::decode(v, ctx); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A value read and written through functions: `get(const T&) -> M`, `set(T&, M)`.
    template <class M>
    ClassInfo& property(std::string fieldName, std::function<M(T&)> get, std::function<void(T&, M)> set = {}) {
        FieldInfo f;
        f.name = std::move(fieldName);
        f.typeName = Codec<M>::typeName();
        f.get = [get](Object* o) { return Codec<M>::encode(get(*static_cast<T*>(o))); };
        if (set) {
            f.set = [set](Object* o, const Value& v, const DecodeContext& ctx) {
                set(*static_cast<T*>(o), Codec<M>::decode(v, ctx));
            };
        }
        f.check = [](const Value& v, const DecodeContext& ctx) { (void)Codec<M>::decode(v, ctx); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class R, class... A>
    ClassInfo& op(std::string opName, R (T::*fn)(A...)) {
        return addOp<R, A...>(std::move(opName), [fn](T& t, std::decay_t<A>... a) { return (t.*fn)(a...); });
    }
    template <class R, class... A>
    ClassInfo& op(std::string opName, R (T::*fn)(A...) const) {
        return addOp<R, A...>(std::move(opName), [fn](T& t, std::decay_t<A>... a) { return (t.*fn)(a...); });
    }
    // An operation written as a function of the target: `R f(T&, A...)`.
    template <class R, class... A>
    ClassInfo& op(std::string opName, std::function<R(T&, A...)> fn) {
        return addOp<R, A...>(std::move(opName), [fn](T& t, std::decay_t<A>... a) { return fn(t, a...); });
    }

private:
    template <class R, class... A, class F>
    ClassInfo& addOp(std::string opName, F call) {
        OpInfo op;
        op.name = std::move(opName);
        op.arity = sizeof...(A);
        op.invoke = [call](Object* o, const std::vector<Value>& args, const DecodeContext& ctx) -> Value {
            return Invoke<R, A...>(call, *static_cast<T*>(o), args, ctx, std::index_sequence_for<A...>{});
        };
        op.check = [](const std::vector<Value>& args, const DecodeContext& ctx) {
            CheckArgs<A...>(args, ctx, std::index_sequence_for<A...>{});
        };
        info_.ops.push_back(std::move(op));
        return *this;
    }

    template <class R, class... A, class F, std::size_t... I>
    static Value Invoke(const F& call, T& target, const std::vector<Value>& args, const DecodeContext& ctx,
                        std::index_sequence<I...>) {
        std::tuple<std::decay_t<A>...> decoded{DecodeArg<std::decay_t<A>>(args, I, ctx)...};
        if constexpr (std::is_void_v<R>) {
            std::apply([&](auto&... a) { call(target, a...); }, decoded);
            return Value::None();
        } else {
            return Codec<std::decay_t<R>>::encode(std::apply([&](auto&... a) { return call(target, a...); }, decoded));
        }
    }

    template <class... A, std::size_t... I>
    static void CheckArgs(const std::vector<Value>& args, const DecodeContext& ctx, std::index_sequence<I...>) {
        (void)std::initializer_list<int>{(static_cast<void>(DecodeArg<std::decay_t<A>>(args, I, ctx)), 0)...};
    }

    template <class M>
    static M DecodeArg(const std::vector<Value>& args, std::size_t i, const DecodeContext& ctx) {
        try {
            return Codec<M>::decode(args.at(i), ctx);
        } catch (const ValueError& e) {
            throw ValueError("argument " + std::to_string(i + 1) + ": " + e.what());
        }
    }

    ClassInfoBase& info_;
};

class Registry {
public:
    // Registers T under `name` (once; later calls do nothing) and lets it describe itself.
    template <class T, class Base = void>
    static void Add(std::string name) {
        if (FindByType(typeid(T))) return;
        auto info = std::make_unique<ClassInfoBase>();
        info->name = std::move(name);
        info->type = typeid(T);
        if constexpr (!std::is_void_v<Base>) info->base = FindByType(typeid(Base));
        if constexpr (std::is_base_of_v<Component, T>) {
            info->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                info->create = [](GameObject& o) -> Component* { return o.AddComponent<T>(); };
        }
        ClassInfoBase& stored = Store(std::move(info));
        ClassInfo<T> describer(stored);
        if constexpr (requires { T::Describe(describer); }) T::Describe(describer);
    }

    // A class whose fields act on the object itself (GameObject, Transform).
    static ClassInfo<GameObject> AddBuiltin(std::string name);

    static const ClassInfoBase* Find(std::string_view name);
    static const ClassInfoBase* FindByType(std::type_index type);
    static std::vector<const ClassInfoBase*> All();

private:
    static ClassInfoBase& Store(std::unique_ptr<ClassInfoBase> info);
};

// GameObject, Transform and the host's own components.
void RegisterHostClasses();
void RegisterPhysicsClasses();
void RegisterNavigationClasses();
void RegisterAnimationClasses();

}  // namespace qv
