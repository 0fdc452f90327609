#pragma once
// How each C++ field type is read from and written as a Value. The registry picks the codec by
// the field's type, so a field declared `int` only ever takes an integer, an enumeration only one
// of its names, an object reference only a path to an object that exists.
#include <array>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Errors.h"
#include "host/core/GameObject.h"
#include "host/core/Math.h"
#include "host/core/Object.h"
#include "host/core/Value.h"

namespace qv {

class ClassInfoBase;
const ClassInfoBase* FindClassByType(std::type_index type);

// Resolves object paths for references. While `checking`, nothing exists yet: the loader
// verifies paths against the data instead of looking objects up.
class DecodeContext {
public:
    virtual ~DecodeContext() = default;
    virtual bool checking() const { return false; }
    virtual GameObject* FindObject(std::string_view path) const = 0;
    // Checking only: throws ValueError when `path` names no object, or one without `needs`.
    virtual void CheckObject(std::string_view /*path*/, const ClassInfoBase* /*needs*/) const {}
};

// Paths from the scene's root objects (kept objects included).
class SceneContext final : public DecodeContext {
public:
    GameObject* FindObject(std::string_view path) const override;
};

// A template or asset by name: the file data/<folder>/<name><extension> must exist.
bool ContentFileExists(std::string_view folder, std::string_view name, std::string_view extension);
bool IsSafeContentName(std::string_view name);

struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

// An asset of a kind described by Tag: `static constexpr const char* folder`, `extension`.
template <class Tag>
struct AssetRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const AssetRef&) const = default;
};

// Names of an enumeration, registered with RegisterEnum before data uses it.
template <class E>
struct EnumTable {
    static inline std::vector<std::pair<std::string, E>> entries;
};
template <class E>
void RegisterEnum(std::vector<std::pair<std::string, E>> names) {
    if (EnumTable<E>::entries.empty()) EnumTable<E>::entries = std::move(names);
}
template <class E>
std::string EnumName(E value) {
    for (auto& [n, v] : EnumTable<E>::entries)
        if (v == value) return n;
    return std::to_string(static_cast<long long>(value));
}

[[noreturn]] void ThrowExpected(const std::string& expected, const Value& got);

template <class T, class = void>
struct Codec;

template <>
struct Codec<bool> {
    static std::string typeName() { return "bool"; }
    static bool decode(const Value& v, const DecodeContext&) {
        if (v.kind != Value::Kind::Bool) ThrowExpected("true or false", v);
        return v.boolean;
    }
    static Value encode(bool b) { return Value::Bool(b); }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string typeName() { return "integer"; }
    static T decode(const Value& v, const DecodeContext&) {
        if (v.kind != Value::Kind::Int) ThrowExpected("an integer", v);
        if (!std::in_range<T>(v.integer))
            ThrowExpected("an integer in range " + std::to_string(std::numeric_limits<T>::min()) + ".." +
                              std::to_string(std::numeric_limits<T>::max()),
                          v);
        return static_cast<T>(v.integer);
    }
    static Value encode(T i) { return Value::Int(static_cast<std::int64_t>(i)); }
};

// A finite number that fits a float (`single`) or a double; NaN and infinity are refused, as a
// conversion to float out of its range would be undefined.
double DecodeFinite(const Value& v, bool single);

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string typeName() { return "number"; }
    static T decode(const Value& v, const DecodeContext&) {
        return static_cast<T>(DecodeFinite(v, std::is_same_v<T, float>));
    }
    static Value encode(T d) { return Value::Float(d, std::is_same_v<T, float>); }
};

template <>
struct Codec<std::string> {
    static std::string typeName() { return "text"; }
    static std::string decode(const Value& v, const DecodeContext&) {
        if (v.kind != Value::Kind::Text) ThrowExpected("text", v);
        return v.text;
    }
    static Value encode(const std::string& s) { return Value::Text(s); }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string typeName() { return "enumeration"; }
    static E decode(const Value& v, const DecodeContext&) {
        if (v.isWord())
            for (auto& [n, e] : EnumTable<E>::entries)
                if (n == v.text) return e;
        std::string names;
        for (auto& entry : EnumTable<E>::entries) names += (names.empty() ? "" : ", ") + entry.first;
        ThrowExpected("one of " + names, v);
    }
    static Value encode(E e) { return Value::Name(EnumName(e)); }
};

// Vectors read from (x, y, z) in the console or [x, y, z] in the data; each part a finite float.
std::vector<double> DecodeNumbers(const Value& v, std::size_t count);

template <>
struct Codec<Vec2> {
    static std::string typeName() { return "vector"; }
    static Vec2 decode(const Value& v, const DecodeContext&) {
        auto n = DecodeNumbers(v, 2);
        return {static_cast<float>(n[0]), static_cast<float>(n[1])};
    }
    static Value encode(const Vec2& p) { return Value::Vector({p.x, p.y}); }
};

template <>
struct Codec<Vec3> {
    static std::string typeName() { return "vector"; }
    static Vec3 decode(const Value& v, const DecodeContext&) {
        auto n = DecodeNumbers(v, 3);
        return {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
    }
    static Value encode(const Vec3& p) { return Value::Vector({p.x, p.y, p.z}); }
};

template <>
struct Codec<glm::vec4> {
    static std::string typeName() { return "vector"; }
    static glm::vec4 decode(const Value& v, const DecodeContext&) {
        auto n = DecodeNumbers(v, 4);
        return {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]), static_cast<float>(n[3])};
    }
    static Value encode(const glm::vec4& p) { return Value::Vector({p.x, p.y, p.z, p.w}); }
};

// Rotations are written as Euler angles in degrees.
template <>
struct Codec<Quat> {
    static std::string typeName() { return "rotation"; }
    static Quat decode(const Value& v, const DecodeContext&) {
        auto n = DecodeNumbers(v, 3);
        return EulerToQuat(Vec3(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])));
    }
    static Value encode(const Quat& q) {
        const Vec3 e = QuatToEuler(q);
        return Value::Vector({e.x, e.y, e.z});
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static std::string typeName() { return "list of " + Codec<T>::typeName(); }
    static std::vector<T> decode(const Value& v, const DecodeContext& ctx) {
        if (v.kind != Value::Kind::List) ThrowExpected("a list", v);
        std::vector<T> out;
        out.reserve(v.list.size());
        for (std::size_t i = 0; i < v.list.size(); ++i) {
            try {
                out.push_back(Codec<T>::decode(v.list[i], ctx));
            } catch (const ValueError& e) {
                throw ValueError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        return out;
    }
    static Value encode(const std::vector<T>& items) {
        std::vector<Value> out;
        out.reserve(items.size());
        for (const T& item : items) out.push_back(Codec<T>::encode(item));
        return Value::List(std::move(out));
    }
};

// std::vector<bool> hands out proxies, so it gets its own codec.
template <>
struct Codec<std::vector<bool>> {
    static std::string typeName() { return "list of bool"; }
    static std::vector<bool> decode(const Value& v, const DecodeContext& ctx);
    static Value encode(const std::vector<bool>& items);
};

template <class T, std::size_t N>
struct Codec<std::array<T, N>> {
    static std::string typeName() { return "array of " + std::to_string(N) + " " + Codec<T>::typeName(); }
    static std::array<T, N> decode(const Value& v, const DecodeContext& ctx) {
        if (v.kind != Value::Kind::List || v.list.size() != N) ThrowExpected("a list of " + std::to_string(N), v);
        std::array<T, N> out{};
        for (std::size_t i = 0; i < N; ++i) {
            try {
                out[i] = Codec<T>::decode(v.list[i], ctx);
            } catch (const ValueError& e) {
                throw ValueError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        return out;
    }
    static Value encode(const std::array<T, N>& items) {
        std::vector<Value> out;
        for (const T& item : items) out.push_back(Codec<T>::encode(item));
        return Value::List(std::move(out));
    }
};

template <class K, class V>
struct Codec<std::map<K, V>> {
    static std::string typeName() { return "map"; }
    static std::map<K, V> decode(const Value& v, const DecodeContext& ctx) {
        if (v.kind != Value::Kind::Map) ThrowExpected("a map", v);
        std::map<K, V> out;
        for (auto& [key, value] : v.map) {
            // Keys of JSON objects are always text; let numeric keys read from it.
            Value k = key;
            if constexpr (std::is_integral_v<K>) {
                if (k.kind == Value::Kind::Text) k = ParseValue(k.text);
            }
            out.emplace(Codec<K>::decode(k, ctx), Codec<V>::decode(value, ctx));
        }
        return out;
    }
    static Value encode(const std::map<K, V>& m) {
        std::vector<std::pair<Value, Value>> out;
        for (auto& [k, v] : m) out.emplace_back(Codec<K>::encode(k), Codec<V>::encode(v));
        return Value::Map(std::move(out));
    }
};

// ---- References

GameObject* DecodeObjectPath(const Value& v, const DecodeContext& ctx, const ClassInfoBase* needs, bool& isNone);
Value EncodeObjectPath(const GameObject* object);

template <>
struct Codec<Ref<GameObject>> {
    static std::string typeName() { return "object"; }
    static Ref<GameObject> decode(const Value& v, const DecodeContext& ctx) {
        bool none = false;
        return DecodeObjectPath(v, ctx, nullptr, none);
    }
    static Value encode(const Ref<GameObject>& r) { return EncodeObjectPath(r.get()); }
};

template <>
struct Codec<GameObject*> {
    static std::string typeName() { return "object"; }
    static GameObject* decode(const Value& v, const DecodeContext& ctx) {
        bool none = false;
        return DecodeObjectPath(v, ctx, nullptr, none);
    }
    static Value encode(const GameObject* o) { return EncodeObjectPath(o); }
};

// A component is written as the path of its object; the object must carry one of that class.
template <class T>
T* DecodeComponent(const Value& v, const DecodeContext& ctx) {
    bool none = false;
    const ClassInfoBase* cls = FindClassByType(typeid(T));
    GameObject* o = DecodeObjectPath(v, ctx, cls, none);
    if (!o) return nullptr;
    T* c = o->GetComponent<T>();
    if (!c) throw ValueError("object '" + o->path() + "' has no component of the needed class");
    return c;
}
template <class T>
Value EncodeComponent(const T* c) {
    return EncodeObjectPath(c ? &static_cast<const Component*>(c)->gameObject() : nullptr);
}

template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string typeName() { return "component"; }
    static Ref<T> decode(const Value& v, const DecodeContext& ctx) { return DecodeComponent<T>(v, ctx); }
    static Value encode(const Ref<T>& r) { return EncodeComponent<T>(r.get()); }
};

template <class T>
struct Codec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string typeName() { return "component"; }
    static T* decode(const Value& v, const DecodeContext& ctx) { return DecodeComponent<T>(v, ctx); }
    static Value encode(const T* c) { return EncodeComponent<T>(c); }
};

template <>
struct Codec<TemplateRef> {
    static std::string typeName() { return "template"; }
    static TemplateRef decode(const Value& v, const DecodeContext& ctx);
    static Value encode(const TemplateRef& t) { return t.empty() ? Value::None() : Value::Name(t.name); }
};

template <class Tag>
struct Codec<AssetRef<Tag>> {
    static std::string typeName() { return Tag::folder; }
    static AssetRef<Tag> decode(const Value& v, const DecodeContext&) {
        if (v.kind == Value::Kind::None) return {};
        if (!v.isWord()) ThrowExpected(std::string("the name of an asset in ") + Tag::folder, v);
        if (!ContentFileExists(Tag::folder, v.text, Tag::extension))
            throw ValueError(std::string("no asset '") + v.text + "' in data/" + Tag::folder);
        return {v.text};
    }
    static Value encode(const AssetRef<Tag>& a) { return a.empty() ? Value::None() : Value::Name(a.name); }
};

}  // namespace qv
