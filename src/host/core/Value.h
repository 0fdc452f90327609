#pragma once
// A field's or an argument's value in a neutral form, shared by the scene data (JSON), the
// console (text) and button or animation-event bindings. Which C++ type it becomes is decided by
// the field it is put into (see Codec.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace qv {

struct Value {
    enum class Kind { None, Bool, Int, Float, Text, Name, Vector, List, Map };

    Kind kind = Kind::None;
    bool boolean = false;
    std::int64_t integer = 0;
    double number = 0.0;
    bool singlePrecision = false;  // printed in the shortest form that reads back as a float
    std::string text;              // Text, or a bare Name (enumeration, path, template)
    std::vector<double> vector;    // (x, y[, z[, w]])
    std::vector<Value> list;
    std::vector<std::pair<Value, Value>> map;  // in key order

    // Made below the struct: clang needs the whole type first (the map holds pairs of Values).
    Value();

    static Value None() { return {}; }
    static Value Bool(bool b);
    static Value Int(std::int64_t i);
    static Value Float(double d, bool single = true);
    static Value Text(std::string s);
    static Value Name(std::string s);
    static Value Vector(std::vector<double> v);
    static Value List(std::vector<Value> items);
    static Value Map(std::vector<std::pair<Value, Value>> entries);

    bool isNumber() const { return kind == Kind::Int || kind == Kind::Float; }
    double asNumber() const { return kind == Kind::Int ? static_cast<double>(integer) : number; }
    // Text or a bare name: both can stand for a name, a path or a template.
    bool isWord() const { return kind == Kind::Text || kind == Kind::Name; }
    // What kind of value this is, for error messages ("an integer", "text \"abc\"").
    std::string describe() const;
};

inline Value::Value() = default;

// How deep brackets may nest in a console value and in a data file: far beyond what any field
// needs, and shallow enough that reading and destroying a value never runs out of stack.
constexpr int kMaxNesting = 64;

// Console text forms: 12, -3.5, true, "text with \" escapes", (1, 2, 3), [a, b], {k: v}, none, Name.
Value ParseValue(std::string_view text);  // throws ValueError
std::string FormatValue(const Value& value);
std::string FormatFloat(double d, bool single);
std::string QuoteText(std::string_view text);

Value ValueFromJson(const nlohmann::json& j);  // throws ValueError
// Reads a data file's text, refusing nesting deeper than kMaxNesting and numbers beyond a double
// before anything is built. Throws ValueError naming the line and column.
nlohmann::json ParseJson(std::string_view text);

// Splits an argument list "1 \"a b\" (1, 2, 3) [x, y]" into whole values.
std::vector<std::string> SplitValues(std::string_view text);  // throws ValueError

}  // namespace qv
