/*
 * Keeps the process-wide class tables and answers lookups by name, by type and along base chains.
 * A registration call creates a ClassInfoBase, Store takes ownership and indexes it, and the
 * returned or local ClassInfo then fills in that same record. The codec helpers turn data values
 * into numbers, objects and template names, and throw ValueError when a value does not fit.
 * RegisterHostClasses feeds the tables with the host's classes, so it has to run before data that
 * names them is looked up.
 */
#include "host/core/Registry.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <unordered_map>

#include "host/ads/TestAdVideo.h"
#include "host/audio/AudioClasses.h"
#include "host/core/Application.h"
#include "host/core/Engine.h"
#include "host/core/ObjectPath.h"
#include "host/input/VirtualJoystick.h"
#include "host/render/Camera.h"
#include "host/render/MeshRenderer.h"
#include "host/ui/Button.h"
#include "host/ui/UiClasses.h"

namespace qv {
namespace {

// `classes` owns the records and the two maps only point at them. Holding each record by
// unique_ptr keeps its address fixed while the vector grows, which the maps, the `base` links and
// the describers rely on. Nothing is ever removed.
struct Tables {
    std::vector<std::unique_ptr<ClassInfoBase>> classes;
    std::unordered_map<std::string, ClassInfoBase*> byName;
    std::unordered_map<std::type_index, ClassInfoBase*> byType;
};

Tables& tables() {
    // Built on first use, so a registration made during static initialization still finds the
    // tables constructed.
    static Tables t;
    return t;
}

}  // namespace

// ---- ClassInfoBase

const FieldInfo* ClassInfoBase::FindField(std::string_view fieldName) const {
    // The search runs from the class itself towards its bases, so a field hides a base field of
    // the same name.
    for (const ClassInfoBase* c = this; c; c = c->base)
        for (const FieldInfo& f : c->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

// Name and argument count together select the operation, so one name can exist with several
// arities. A class's own operation hides a base one only when both match.
const OpInfo* ClassInfoBase::FindOp(std::string_view opName, std::size_t arity) const {
    for (const ClassInfoBase* c = this; c; c = c->base)
        for (const OpInfo& op : c->ops)
            if (op.name == opName && op.arity == arity) return &op;
    return nullptr;
}

// Ignores arity, so it can be true where FindOp returns null because the argument count differs.
bool ClassInfoBase::HasOp(std::string_view opName) const {
    for (const ClassInfoBase* c = this; c; c = c->base)
        for (const OpInfo& op : c->ops)
            if (op.name == opName) return true;
    return false;
}

// Compares record addresses, which is enough because a type is registered once. A class counts as
// itself, and a null `other` gives false.
bool ClassInfoBase::IsA(const ClassInfoBase* other) const {
    for (const ClassInfoBase* c = this; c; c = c->base)
        if (c == other) return true;
    return false;
}

Object* ClassInfoBase::TargetOn(GameObject& object) const {
    if (builtin) return &object;
    // isInstance is empty for a registered type that is not a Component; such a class has no
    // target on an object.
    if (!isInstance) return nullptr;
    // isInstance is a dynamic_cast, so a component of a derived type matches too. Components
    // already being destroyed are skipped, even if that leaves no target.
    for (auto& c : object.components())
        if (!c->isDestroying() && isInstance(c.get())) return c.get();
    return nullptr;
}

bool ClassInfoBase::IsOn(const GameObject& object) const {
    // The cast only lets the const query share TargetOn; the result is compared with null and not
    // handed out.
    return TargetOn(const_cast<GameObject&>(object)) != nullptr;
}

// ---- Registry

ClassInfoBase& Registry::Store(std::unique_ptr<ClassInfoBase> info) {
    Tables& t = tables();
    // Taken before the move below, which leaves `info` empty.
    ClassInfoBase* raw = info.get();
    t.byName[raw->name] = raw;
    // Built-ins keep the default type `void` and would all share one key, so they are found by
    // name only.
    if (!raw->builtin) t.byType[raw->type] = raw;
    t.classes.push_back(std::move(info));
    return *raw;
}

ClassInfo<GameObject> Registry::AddBuiltin(std::string name) {
    if (auto it = tables().byName.find(name); it != tables().byName.end()) {
        // Static because the returned ClassInfo holds a reference to it. All repeated
        // registrations share it, so finish describing one before asking for the next.
        static ClassInfoBase scratch;  // already registered: describe into a throwaway table
        scratch = ClassInfoBase{};
        return ClassInfo<GameObject>(scratch);
    }
    auto info = std::make_unique<ClassInfoBase>();
    info->name = std::move(name);
    info->builtin = true;
    return ClassInfo<GameObject>(Store(std::move(info)));
}

const ClassInfoBase* Registry::Find(std::string_view name) {
    auto& byName = tables().byName;
    auto it = byName.find(std::string(name));
    return it == byName.end() ? nullptr : it->second;
}

const ClassInfoBase* Registry::FindByType(std::type_index type) {
    auto& byType = tables().byType;
    auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second;
}

std::vector<const ClassInfoBase*> Registry::All() {
    std::vector<const ClassInfoBase*> out;
    for (auto& c : tables().classes) out.push_back(c.get());
    return out;
}

const ClassInfoBase* FindClassByType(std::type_index type) { return Registry::FindByType(type); }

// ---- Codec helpers

void ThrowExpected(const std::string& expected, const Value& got) {
    throw ValueError("expected " + expected + ", got " + got.describe());
}

// Accepts a vector value or a list of numbers, and the length must match exactly: a list of 2 with
// `count` 3 throws.
std::vector<double> DecodeNumbers(const Value& v, std::size_t count) {
    std::vector<double> out;
    if (v.kind == Value::Kind::Vector) {
        out = v.vector;
    } else if (v.kind == Value::Kind::List) {
        for (const Value& item : v.list) {
            if (!item.isNumber()) ThrowExpected("a vector of " + std::to_string(count) + " numbers", v);
            out.push_back(item.asNumber());
        }
    } else {
        ThrowExpected("a vector of " + std::to_string(count) + " numbers", v);
    }
    if (out.size() != count) ThrowExpected("a vector of " + std::to_string(count) + " numbers", v);
    for (std::size_t i = 0; i < count; ++i) {
        try {
            // Wrapped back into a Value to reuse the single-precision check. With 1e39 as the
            // second number, the error starts with "[1] of", since the index counts from 0.
            DecodeFinite(Value::Float(out[i], false), true);
        } catch (const ValueError& e) {
            throw ValueError("[" + std::to_string(i) + "] of " + FormatValue(v) + ": " + e.what());
        }
    }
    return out;
}

double DecodeFinite(const Value& v, bool single) {
    if (!v.isNumber()) ThrowExpected("a number", v);
    const double d = v.asNumber();
    // Tested before the limit so that infinity and NaN get their own message. With `single` false,
    // the limit below cannot fail for a finite number.
    if (!std::isfinite(d)) ThrowExpected("a finite number", v);
    const double limit = single ? std::numeric_limits<float>::max() : std::numeric_limits<double>::max();
    if (std::abs(d) > limit)
        throw ValueError("the number " + FormatFloat(d, false) + " is outside the range of a " +
                         (single ? "float" : "double") + " (" + FormatFloat(limit, single) + ")");
    return d;
}

std::vector<bool> Codec<std::vector<bool>>::decode(const Value& v, const DecodeContext& ctx) {
    std::vector<bool> out;
    if (v.kind != Value::Kind::List) ThrowExpected("a list", v);
    for (const Value& item : v.list) out.push_back(Codec<bool>::decode(item, ctx));
    return out;
}

Value Codec<std::vector<bool>>::encode(const std::vector<bool>& items) {
    std::vector<Value> out;
    for (bool b : items) out.push_back(Value::Bool(b));
    return Value::List(std::move(out));
}

// A null result has two meanings: with `isNone` true the data said none, with `isNone` false the
// path was only checked. A live lookup either returns an object or throws.
GameObject* DecodeObjectPath(const Value& v, const DecodeContext& ctx, const ClassInfoBase* needs, bool& isNone) {
    isNone = v.kind == Value::Kind::None;
    if (isNone) return nullptr;
    if (!v.isWord()) ThrowExpected("an object path or none", v);
    // While checking, the path and the required class go to the context and no live object is
    // looked up.
    if (ctx.checking()) {
        ctx.CheckObject(v.text, needs);
        return nullptr;
    }
    GameObject* o = ctx.FindObject(v.text);
    if (!o) throw ValueError(NoObjectMessage(v.text));
    if (needs && !needs->IsOn(*o))
        throw ValueError("object '" + v.text + "' has no component " + needs->name);
    return o;
}

Value EncodeObjectPath(const GameObject* object) {
    if (!object) return Value::None();
    std::string p = object->path();
    // Paths holding a separator, closing bracket, quote or blank are written as text: "Door 2"
    // becomes Text, "Door2" a Name.
    if (p.find_first_of(" \t,)]}:\"") != std::string::npos) return Value::Text(p);
    return Value::Name(p);
}

GameObject* SceneContext::FindObject(std::string_view path) const { return Engine::current().FindByPath(path); }

bool IsSafeContentName(std::string_view name) {
    // The name must stay a single path component: ".." and "a/b" are refused, while "door.v2"
    // passes.
    if (name.empty() || name.front() == '.') return false;
    return name.find_first_of("/\\") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool ContentFileExists(std::string_view folder, std::string_view name, std::string_view extension) {
    if (!IsSafeContentName(name)) return false;
    // With an error code, a file system failure reads as "not there" instead of throwing.
    std::error_code ec;
    const auto file = Application::contentDirectory() / std::string(folder) / (std::string(name) + std::string(extension));
    return std::filesystem::is_regular_file(file, ec);
}

TemplateRef Codec<TemplateRef>::decode(const Value& v, const DecodeContext&) {
    // None gives an empty reference without touching the disk. Any other name must have its file
    // at decode time, so "door" needs templates/door.json under the content directory.
    if (v.kind == Value::Kind::None) return {};
    if (!v.isWord()) ThrowExpected("a template name", v);
    if (!ContentFileExists("templates", v.text, ".json"))
        throw ValueError("no template '" + v.text + "' (data/templates/" + v.text + ".json)");
    return {v.text};
}

// ---- The host's own classes

namespace {

// The object itself, or one of its own descendants, would make a loop: refused, nothing moves.
void SetParentRefusingLoops(GameObject& o, GameObject* parent) {
    // Walks from the new parent up to the root. With A over B over C, putting A under C visits C,
    // B, then A and throws. A null parent skips the loop and is passed on to SetParent.
    for (const GameObject* p = parent; p; p = p->parent())
        if (p == &o) throw ValueError("'" + parent->path() + "' cannot be the parent of '" + o.path() + "': it would make a loop");
    o.SetParent(parent);
}

}  // namespace

void RegisterHostClasses() {
    ClassInfo<GameObject> go = Registry::AddBuiltin("GameObject");
    // activeInHierarchy gets no setter, so its `set` stays empty and it is read-only. Writing
    // activeSelf goes through SetActive, just like the operation.
    go.property<std::string>("name", [](GameObject& o) { return o.name; },
                             [](GameObject& o, std::string n) { o.name = std::move(n); })
        .property<std::string>("tag", [](GameObject& o) { return o.tag; },
                               [](GameObject& o, std::string t) { o.tag = std::move(t); })
        .property<bool>("activeSelf", [](GameObject& o) { return o.activeSelf(); },
                        [](GameObject& o, bool a) { o.SetActive(a); })
        .property<bool>("activeInHierarchy", [](GameObject& o) { return o.activeInHierarchy(); })
        .op<void, bool>("SetActive", std::function<void(GameObject&, bool)>([](GameObject& o, bool a) { o.SetActive(a); }));

    // The target type is GameObject here as well, because TargetOn returns the object itself for
    // built-ins; each accessor reaches the transform from there.
    ClassInfo<GameObject> tr = Registry::AddBuiltin("Transform");
    tr.property<Vec3>("position", [](GameObject& o) { return o.transform().position(); },
                      [](GameObject& o, Vec3 p) { o.transform().SetPosition(p); })
        .property<Vec3>("localPosition", [](GameObject& o) { return o.transform().localPosition(); },
                        [](GameObject& o, Vec3 p) { o.transform().SetLocalPosition(p); })
        .property<Vec3>("eulerAngles", [](GameObject& o) { return o.transform().eulerAngles(); },
                        [](GameObject& o, Vec3 e) { o.transform().SetEulerAngles(e); })
        .property<Vec3>("localEulerAngles", [](GameObject& o) { return o.transform().localEulerAngles(); },
                        [](GameObject& o, Vec3 e) { o.transform().SetLocalEulerAngles(e); })
        .property<Vec3>("localScale", [](GameObject& o) { return o.transform().localScale(); },
                        [](GameObject& o, Vec3 s) { o.transform().SetLocalScale(s); })
        .property<GameObject*>("parent", [](GameObject& o) { return o.parent(); },
                               SetParentRefusingLoops);

    Registry::Add<Button>("Button");
    Registry::Add<VirtualJoystick>("VirtualJoystick");
    Registry::Add<Camera>("Camera");
    Registry::Add<TestAdVideo>("TestAdVideo");
    // Registry::Add looks up a Base at once and stores null if it is not registered yet, so a base
    // class has to be added before the classes that name it.
    RegisterPhysicsClasses();
    RegisterNavigationClasses();
    RegisterAnimationClasses();
    RegisterRenderClasses();
    RegisterAudioClasses();
    RegisterUiClasses();
}

}  // namespace qv
