#pragma once
// A public operation bound by name: what a button calls when clicked, and what an animation
// event calls at its moment. Checked when the data is loaded, so a misspelt name stops the load
// rather than doing nothing when the player clicks.
#include <string>
#include <vector>

#include "host/core/Codec.h"
#include "host/core/Object.h"
#include "host/core/Value.h"

namespace qv {

class ClassInfoBase;
struct OpInfo;

struct OperationBinding {
    Ref<GameObject> target;
    std::string type;       // class name, e.g. "UiManager"
    std::string operation;  // e.g. "CloseMenu"
    std::vector<Value> args;
};

// Finds `type`.`operation` taking `args.size()` arguments on `object` and calls it.
// Throws ValueError when the class, the component or the operation is missing or an argument
// is of the wrong form.
Value CallOperation(GameObject& object, const std::string& type, const std::string& operation,
                    const std::vector<Value>& args, const DecodeContext& ctx);

// Calls a binding; a binding whose target has gone is logged and skipped.
void Invoke(const OperationBinding& binding);

template <>
struct Codec<OperationBinding> {
    static std::string typeName() { return "operation"; }
    static OperationBinding decode(const Value& v, const DecodeContext& ctx);
    static Value encode(const OperationBinding& b);
};

}  // namespace qv
