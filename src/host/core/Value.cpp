/*
 * Builds tagged values, prints them as console text, and reads them back from console text or
 * JSON. On the text side, SplitValues cuts an argument line into whole pieces and ParseValue reads
 * one piece through a recursive Parser made for that single call. On the JSON side, ParseJson
 * scans the raw text for its limits before the library reads it, and ValueFromJson then copies the
 * resulting tree into Values. Input that cannot be read ends in a ValueError, and both readers
 * hold nesting to kMaxNesting.
 */
#include "host/core/Value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <nlohmann/json.hpp>

#include "host/core/Errors.h"

namespace qv {

// Each factory starts from an empty Value and sets the kind together with the field that kind
// uses, leaving the other fields at their defaults. Check the kind before reading a field.
Value Value::Bool(bool b) { Value v; v.kind = Kind::Bool; v.boolean = b; return v; }
Value Value::Int(std::int64_t i) { Value v; v.kind = Kind::Int; v.integer = i; return v; }
Value Value::Float(double d, bool single) {
    Value v; v.kind = Kind::Float; v.number = d; v.singlePrecision = single; return v;
}
Value Value::Text(std::string s) { Value v; v.kind = Kind::Text; v.text = std::move(s); return v; }
Value Value::Name(std::string s) { Value v; v.kind = Kind::Name; v.text = std::move(s); return v; }
Value Value::Vector(std::vector<double> d) { Value v; v.kind = Kind::Vector; v.vector = std::move(d); return v; }
Value Value::List(std::vector<Value> items) { Value v; v.kind = Kind::List; v.list = std::move(items); return v; }
Value Value::Map(std::vector<std::pair<Value, Value>> entries) {
    Value v; v.kind = Kind::Map; v.map = std::move(entries); return v;
}

std::string Value::describe() const {
    switch (kind) {
    case Kind::None: return "none";
    case Kind::Bool: return std::string("a bool ") + (boolean ? "true" : "false");
    case Kind::Int: return "an integer " + std::to_string(integer);
    case Kind::Float: return "a number " + FormatFloat(number, singlePrecision);
    case Kind::Text: return "text " + QuoteText(text);
    case Kind::Name: return "the name " + text;
    case Kind::Vector: return "a vector " + FormatValue(*this);
    case Kind::List: return "a list of " + std::to_string(list.size());
    case Kind::Map: return "a map of " + std::to_string(map.size());
    }
    return "?";
}

// ---- Formatting

std::string FormatFloat(double d, bool single) {
    // A NaN loses its sign here because to_chars could write "-nan", which parseWord refuses.
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
    // No "-0": rotations and sums land on either zero by chance, and a part too small for a float
    // becomes one.
    if (single ? static_cast<float>(d) == 0.0f : d == 0.0) d = 0.0;
    char buf[64];
    // The shortest digits depend on the type: 0.1f prints as "0.1" when converted as a float, but
    // its double would print as "0.10000000149011612". A whole number gets no decimal point, so
    // 5.0 prints as "5" and reads back as an Int.
    auto result = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(d))
                         : std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, result.ptr);
}

// A quote or backslash gets a backslash in front and a newline becomes a backslash and an n, which
// parseText turns back. Other characters, tabs among them, pass through unchanged.
std::string QuoteText(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') { out += "\\n"; continue; }
        out += c;
    }
    out += '"';
    return out;
}

std::string FormatValue(const Value& v) {
    switch (v.kind) {
    case Value::Kind::None: return "none";
    case Value::Kind::Bool: return v.boolean ? "true" : "false";
    case Value::Kind::Int: return std::to_string(v.integer);
    case Value::Kind::Float: return FormatFloat(v.number, v.singlePrecision);
    case Value::Kind::Text: return QuoteText(v.text);
    case Value::Kind::Name: return v.text;
    case Value::Kind::Vector: {
        std::string out = "(";
        for (std::size_t i = 0; i < v.vector.size(); ++i) {
            if (i) out += ", ";
            out += FormatFloat(v.vector[i], true);
        }
        return out + ")";
    }
    case Value::Kind::List: {
        std::string out = "[";
        for (std::size_t i = 0; i < v.list.size(); ++i) {
            if (i) out += ", ";
            out += FormatValue(v.list[i]);
        }
        return out + "]";
    }
    case Value::Kind::Map: {
        std::string out = "{";
        for (std::size_t i = 0; i < v.map.size(); ++i) {
            if (i) out += ", ";
            out += FormatValue(v.map[i].first) + ": " + FormatValue(v.map[i].second);
        }
        return out + "}";
    }
    }
    return "?";
}

// ---- Parsing

namespace {

class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    Value parseAll() {
        Value v = parse();
        skipSpace();
        if (pos_ != s_.size()) fail("unexpected '" + std::string(s_.substr(pos_)) + "'");
        return v;
    }

private:
    [[noreturn]] void fail(const std::string& why) const {
        // A long text is shown by its start: the answer stays one readable line.
        const std::string shown = s_.size() > 80 ? QuoteText(s_.substr(0, 60)) + "..." : QuoteText(s_);
        throw ValueError("cannot read value " + shown + ": " + why);
    }
    void skipSpace() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    }
    bool eat(char c) {
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == c) { ++pos_; return true; }
        return false;
    }

    // The first character picks the reader: a quote, an opening bracket, or else a word. Nested
    // parts come back through here, so one counter covers brackets of all three kinds.
    Value parse() {
        skipSpace();
        if (pos_ >= s_.size()) fail("missing value");
        const char c = s_[pos_];
        if (c == '"') return Value::Text(parseText());
        if (c != '(' && c != '[' && c != '{') return parseWord();
        if (++depth_ > kMaxNesting)
            fail("brackets nested deeper than " + std::to_string(kMaxNesting) + " at offset " + std::to_string(pos_));
        Value v = c == '(' ? parseVector() : c == '[' ? parseList() : parseMap();
        --depth_;
        return v;
    }

    std::string parseText() {
        ++pos_;  // opening quote
        std::string out;
        while (pos_ < s_.size() && s_[pos_] != '"') {
            char c = s_[pos_++];
            if (c == '\\') {
                if (pos_ >= s_.size()) fail("text ends inside an escape");
                const char e = s_[pos_++];
                // An escaped n is a newline; any other escaped character stands for itself, which
                // covers the quote and the backslash.
                c = e == 'n' ? '\n' : e;
            }
            out += c;
        }
        if (pos_ >= s_.size()) fail("text has no closing quote");
        ++pos_;
        return out;
    }

    Value parseVector() {
        ++pos_;
        std::vector<double> items;
        // Unlike a list or a map, a vector needs at least one part. There is no upper limit on the
        // parts here.
        if (eat(')')) fail("an empty vector");
        do {
            Value item = parse();
            if (!item.isNumber()) fail("vector parts must be numbers");
            items.push_back(item.asNumber());
        } while (eat(','));
        if (!eat(')')) fail("vector has no closing ')'");
        return Value::Vector(std::move(items));
    }

    Value parseList() {
        ++pos_;
        std::vector<Value> items;
        if (eat(']')) return Value::List({});
        // A comma promises another item, so "[a, ]" reaches parseWord at the ']' and fails with
        // "missing value".
        do items.push_back(parse());
        while (eat(','));
        if (!eat(']')) fail("list has no closing ']'");
        return Value::List(std::move(items));
    }

    Value parseMap() {
        ++pos_;
        std::vector<std::pair<Value, Value>> entries;
        if (eat('}')) return Value::Map({});
        do {
            // A key may be any kind of value. Entries keep the order they are written in, and
            // repeated keys stay. A bare key ends at the colon because parseWord stops there.
            Value key = parse();
            if (!eat(':')) fail("map entry without ':'");
            entries.emplace_back(std::move(key), parse());
        } while (eat(','));
        if (!eat('}')) fail("map has no closing '}'");
        return Value::Map(std::move(entries));
    }

    Value parseWord() {
        const std::size_t start = pos_;
        while (pos_ < s_.size() && !std::strchr(" \t,)]}:", s_[pos_])) ++pos_;
        const std::string_view word = s_.substr(start, pos_ - start);
        if (word.empty()) fail("missing value");
        if (word == "none") return Value::None();
        if (word == "true") return Value::Bool(true);
        if (word == "false") return Value::Bool(false);
        if (word == "inf" || word == "+inf") return Value::Float(INFINITY, false);
        if (word == "-inf") return Value::Float(-INFINITY, false);
        if (word == "nan") return Value::Float(NAN, false);
        // A number is an optional sign, then a digit or a point; anything else is a name.
        const char* b = word.data();
        const char* e = b + word.size();
        const bool signedWord = *b == '+' || *b == '-';
        // from_chars accepts a leading minus but not a plus, so the plus is stepped over: "+5" is
        // read as "5", while "-5" is read whole.
        const char* digits = (*b == '+') ? b + 1 : b;
        const char* first = signedWord ? b + 1 : b;
        const bool numeric = first < e && ((*first >= '0' && *first <= '9') || *first == '.');
        if (!numeric) {
            if (signedWord) fail("'" + std::string(word) + "' is not a number");
            return Value::Name(std::string(word));
        }
        std::int64_t i = 0;
        // An Int needs the whole word to be digits that fit 64 bits. "2.5" stops at the point and
        // "9223372036854775808" overflows, so both go on to be read as a double.
        if (auto r = std::from_chars(digits, e, i); r.ec == std::errc() && r.ptr == e) return Value::Int(i);
        double d = 0;
        const auto r = std::from_chars(digits, e, d);
        // Without this case a well-formed number such as 1e999 would fall through and become a
        // name.
        if (r.ptr == e && r.ec == std::errc::result_out_of_range)
            fail("the number " + std::string(word) + " is out of range");
        if (r.ec == std::errc() && r.ptr == e) return Value::Float(d, false);
        // A word that starts like a number but does not read as one to its end, such as "2x", is a
        // name. With a sign, as in "-2x", it is an error.
        if (signedWord) fail("'" + std::string(word) + "' is not a number");
        return Value::Name(std::string(word));
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

Value ParseValue(std::string_view text) { return Parser(text).parseAll(); }

// Only finds where each piece ends; the pieces keep their quotes and escapes for a later parse.
// Bracket kinds are not matched against each other, so "(1]" counts as balanced here and is left
// for ParseValue to refuse.
std::vector<std::string> SplitValues(std::string_view text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i >= text.size()) break;
        const std::size_t start = i;
        int depth = 0;
        bool inText = false;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (inText) {
                // Skips the escaped character so that an escaped quote does not end the text.
                // After a final backslash i runs past the end, but inText is still set, so the
                // check after the loop throws before i is used again.
                if (c == '\\') ++i;
                else if (c == '"') inText = false;
                continue;
            }
            if (c == '"') inText = true;
            else if (c == '(' || c == '[' || c == '{') ++depth;
            else if (c == ')' || c == ']' || c == '}') --depth;
            else if ((c == ' ' || c == '\t') && depth <= 0) break;
        }
        if (inText) throw ValueError("text has no closing quote: " + std::string(text.substr(start)));
        if (depth != 0) throw ValueError("unbalanced brackets: " + std::string(text.substr(start)));
        out.emplace_back(text.substr(start, i - start));
    }
    return out;
}

// JSON has no vectors or bare names, so arrays become Lists and strings become Text. The tree is
// walked by recursion; for one made by ParseJson the depth is already bounded.
Value ValueFromJson(const nlohmann::json& j) {
    using nlohmann::json;
    switch (j.type()) {
    case json::value_t::null: return Value::None();
    case json::value_t::boolean: return Value::Bool(j.get<bool>());
    case json::value_t::number_integer: return Value::Int(j.get<std::int64_t>());
    // The library stores the non-negative integers it parses as unsigned, so a plain 5 comes this
    // way. Anything above 9223372036854775807 is refused, since it would turn negative in a signed
    // 64-bit integer.
    case json::value_t::number_unsigned: {
        const std::uint64_t u = j.get<std::uint64_t>();
        if (!std::in_range<std::int64_t>(u)) throw ValueError("the integer " + std::to_string(u) + " is out of range");
        return Value::Int(static_cast<std::int64_t>(u));
    }
    case json::value_t::number_float: return Value::Float(j.get<double>(), false);
    case json::value_t::string: return Value::Text(j.get<std::string>());
    case json::value_t::array: {
        std::vector<Value> items;
        for (const auto& item : j) items.push_back(ValueFromJson(item));
        return Value::List(std::move(items));
    }
    case json::value_t::object: {
        std::vector<std::pair<Value, Value>> entries;
        for (auto it = j.begin(); it != j.end(); ++it) entries.emplace_back(Value::Text(it.key()), ValueFromJson(it.value()));
        return Value::Map(std::move(entries));
    }
    default: throw ValueError("unsupported JSON value");
    }
}

}  // namespace qv

namespace qv {
namespace {

// Walks the text as the JSON reader will, for what it would otherwise find only by recursing
// or report without a place: how deep brackets nest, and numbers beyond a double.
void PrescanJson(std::string_view text) {
    int depth = 0;
    std::size_t line = 1, lineStart = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            lineStart = i + 1;
        }
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        const auto where = [&] { return "line " + std::to_string(line) + ", column " + std::to_string(i - lineStart + 1); };
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting)
                throw ValueError(where() + ": nested deeper than " + std::to_string(kMaxNesting) + " levels");
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            // Takes a run of characters that can occur in a number, without checking its grammar;
            // that is left to the JSON reader. The min turns npos into the end of the text when
            // the run comes last.
            const std::size_t end = std::min(text.find_first_not_of("0123456789+-.eE", i), text.size());
            const std::string number(text.substr(i, end - i));
            if (!std::isfinite(std::strtod(number.c_str(), nullptr)))
                throw ValueError(where() + ": the number " + number + " is out of range");
            // Stays on the run's last character because the loop adds one.
            i = end - 1;
        }
    }
}

// The JSON reader's message without its "[json.exception.parse_error.101] " prefix.
std::string PlainJsonMessage(const char* what) {
    std::string_view text = what;
    if (text.starts_with('[')) {
        if (const std::size_t close = text.find("] "); close != std::string_view::npos) text.remove_prefix(close + 2);
    }
    return std::string(text);
}

}  // namespace

nlohmann::json ParseJson(std::string_view text) {
    PrescanJson(text);
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Callers then have a single error type to catch, whether the scan or the library refused
        // the text.
        throw ValueError(PlainJsonMessage(e.what()));
    }
}

}  // namespace qv
