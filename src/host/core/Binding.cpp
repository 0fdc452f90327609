/*
 * Finds an operation by class name, operation name and argument count, and runs it on a game
 * object. Decoding checks all of these at load and yields an OperationBinding that keeps names,
 * not pointers. Invoke later passes it to CallOperation, which looks the names up again. Invoke
 * turns a ValueError into a log line, while direct callers of CallOperation receive the exception.
 */
#include "host/core/Binding.h"

#include "host/core/Log.h"
#include "host/core/Registry.h"

namespace qv {
namespace {

// The first matching entry wins. The result points into the map passed in, so it must not outlive
// that Value.
const Value* Entry(const Value& map, std::string_view key) {
    for (auto& [k, v] : map.map)
        if (k.isWord() && k.text == key) return &v;
    return nullptr;
}

std::string Word(const Value& map, std::string_view key) {
    const Value* v = Entry(map, key);
    if (!v || !v->isWord() || v->text.empty()) throw ValueError("binding needs \"" + std::string(key) + "\" as text");
    return v->text;
}

const ClassInfoBase& ClassNamed(const std::string& type) {
    const ClassInfoBase* cls = Registry::Find(type);
    if (!cls) throw ValueError("unknown class '" + type + "'");
    return *cls;
}

const OpInfo& OpNamed(const ClassInfoBase& cls, const std::string& operation, std::size_t arity) {
    const OpInfo* op = cls.FindOp(operation, arity);
    if (!op) {
        // Tells a wrong argument count from a misspelt name, since FindOp gives null for both.
        throw ValueError(cls.HasOp(operation)
                             ? cls.name + "." + operation + " does not take " + std::to_string(arity) + " arguments"
                             : "no operation " + cls.name + "." + operation);
    }
    return *op;
}

}  // namespace

Value CallOperation(GameObject& object, const std::string& type, const std::string& operation,
                    const std::vector<Value>& args, const DecodeContext& ctx) {
    const ClassInfoBase& cls = ClassNamed(type);
    const OpInfo& op = OpNamed(cls, operation, args.size());
    Object* target = cls.TargetOn(object);
    if (!target) throw ValueError("object '" + object.path() + "' has no component " + type);
    return op.invoke(target, args, ctx);
}

void Invoke(const OperationBinding& binding) {
    GameObject* target = binding.target.get();
    if (!target) {
        Log::Warning("bound operation " + binding.type + "." + binding.operation + " has lost its object");
        return;
    }
    try {
        // The arguments are still undecoded Values here, so the context supplied for object paths
        // is the scene at the moment of the call.
        CallOperation(*target, binding.type, binding.operation, binding.args, SceneContext{});
    } catch (const ValueError& e) {
        Log::Error(binding.type + "." + binding.operation + ": " + e.what());
    }
}

OperationBinding Codec<OperationBinding>::decode(const Value& v, const DecodeContext& ctx) {
    if (v.kind != Value::Kind::Map) ThrowExpected("a map {target, type, op, args}", v);
    OperationBinding b;
    b.type = Word(v, "type");
    b.operation = Word(v, "op");
    if (const Value* args = Entry(v, "args")) {
        if (args->kind != Value::Kind::List) ThrowExpected("a list of arguments", *args);
        b.args = args->list;
    }
    const ClassInfoBase& cls = ClassNamed(b.type);
    const OpInfo& op = OpNamed(cls, b.operation, b.args.size());
    // The arguments are checked now but stored as they were written, since the call itself takes
    // Values.
    op.check(b.args, ctx);
    const Value* target = Entry(v, "target");
    if (!target) throw ValueError("binding needs a \"target\" object");
    bool none = false;
    b.target = DecodeObjectPath(*target, ctx, &cls, none);
    // The flag is what marks a target written as none. A null result would not do, because while
    // the loader is checking, no objects exist yet to point to.
    if (none) throw ValueError("binding needs a \"target\" object");
    return b;
}

Value Codec<OperationBinding>::encode(const OperationBinding& b) {
    return Value::Map({{Value::Name("target"), EncodeObjectPath(b.target.get())},
                       {Value::Name("type"), Value::Text(b.type)},
                       {Value::Name("op"), Value::Text(b.operation)},
                       {Value::Name("args"), Value::List(b.args)}});
}

}  // namespace qv
