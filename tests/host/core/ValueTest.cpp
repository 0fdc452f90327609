// Value text and data-file JSON at their edges: how deep brackets may nest, which words are
// numbers, numbers beyond their type, and the codecs that put them into fields.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/core/Errors.h"
#include "host/core/Registry.h"
#include "host/core/Value.h"

namespace qv::test {
namespace {

// Wraps inside in depth pairs of brackets: Nested(2, '[', ']', "1") gives "[[1]]".
std::string Nested(int depth, char open, char close, const std::string& inside = "") {
    return std::string(depth, open) + inside + std::string(depth, close);
}

// What a text reads as: its canonical form, or "error: " and a fragment of the message.
std::string Read(const std::string& text) {
    // Only ValueError counts as a refusal. Another kind of exception escapes and fails the test.
    try {
        return FormatValue(ParseValue(text));
    } catch (const ValueError& e) {
        return std::string("error: ") + e.what();
    }
}

TEST(ValueText, NumbersSignsAndNestingAtTheirEdges) {
    // Covers both sides of each limit. One sign is accepted and a second refused, and 63 levels
    // inside one more pair make the 64 allowed, while 65 are refused. The 20000-deep texts need
    // the limit to be enforced during reading, before recursion can go that far.
    const std::pair<std::string, std::string> cases[] = {
        {"+5", "5"},
        {"-5", "-5"},
        {"+2.5", "2.5"},
        {"-.5", "-0.5"},
        {"+inf", "inf"},
        {"Chunk_1", "Chunk_1"},
        {"+-5", "'+-5' is not a number"},
        {"-+5", "'-+5' is not a number"},
        {"--5", "'--5' is not a number"},
        {"-nan", "'-nan' is not a number"},
        {"+x", "'+x' is not a number"},
        {"1e999", "the number 1e999 is out of range"},
        {"(1, -2.5e-315, 0)", "(1, 0, 0)"},  // a part too small for a float prints as 0, never "-0"
        {"[" + Nested(63, '[', ']') + "]", Nested(64, '[', ']')},
        {Nested(65, '[', ']'), "brackets nested deeper than 64"},
        {Nested(20000, '[', ']'), "brackets nested deeper than 64"},
        {Nested(20000, '(', ')', "1"), "brackets nested deeper than 64"},
        {Nested(20000, '{', '}'), "brackets nested deeper than 64"},
    };
    for (const auto& [text, want] : cases) {
        // Cut short so that a failure does not print thousands of brackets.
        SCOPED_TRACE(text.substr(0, 40));
        const std::string got = Read(text);
        // An expected text with a space or a leading quote is looked for inside the result, which
        // suits message fragments and also covers the "(1, 0, 0)" row. The others must match
        // whole.
        if (want.find(' ') != std::string::npos || want.starts_with("'"))
            EXPECT_NE(got.find(want), std::string::npos) << got;
        else
            EXPECT_EQ(got, want);
    }
}

std::string ReadJson(const std::string& text) {
    try {
        // Refusals can come from the parse or from the conversion to a Value, and both are
        // reported the same way.
        return FormatValue(ValueFromJson(ParseJson(text)));
    } catch (const ValueError& e) {
        return std::string("error: ") + e.what();
    }
}

TEST(ValueJson, DeepNestingHugeNumbersAndBigIntegersAreRefusedWithTheirPlace) {
    const std::pair<std::string, std::string> cases[] = {
        {R"({"a": [1, 2.5, "x"]})", R"({"a": [1, 2.5, "x"]})"},
        {"9223372036854775807", "9223372036854775807"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"1e-400", "0"},
        {Nested(64, '[', ']'), Nested(64, '[', ']')},
        {Nested(65, '[', ']'), "error: line 1, column 65: nested deeper than 64 levels"},
        {"[\n" + Nested(30000, '[', ']') + "]", "error: line 2, column 64: nested deeper than 64 levels"},
        {R"(["[[[[", {"k": "{{{{"}])", R"(["[[[[", {"k": "{{{{"}])"},
        {"{\"p\": [0,\n  1e999]}", "error: line 2, column 3: the number 1e999 is out of range"},
        {"[-1e400]", "error: line 1, column 2: the number -1e400 is out of range"},
        {"18446744073709551615", "error: the integer 18446744073709551615 is out of range"},
        {"{\"a\": 1,}", "error: parse error at line 1, column 9"},
    };
    for (const auto& [text, want] : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        const std::string got = ReadJson(text);
        // The message must begin with the expected text, which fixes the place but leaves any
        // wording after it free.
        if (want.starts_with("error: ")) EXPECT_TRUE(got.starts_with(want)) << got;
        else EXPECT_EQ(got, want);
    }
}

// Decoding needs a context to look objects up in. The types decoded here are made of numbers
// alone, so one that finds nothing is enough.
class NoObjects final : public DecodeContext {
public:
    GameObject* FindObject(std::string_view) const override { return nullptr; }
};

// What a codec makes of a value: "ok" or the message.
template <class T>
std::string Decode(const std::string& text) {
    try {
        (void)Codec<T>::decode(ParseValue(text), NoObjects{});
        return "ok";
    } catch (const ValueError& e) {
        // Carries no "error: " prefix, unlike the readers above, so the table can quote messages
        // directly.
        return e.what();
    }
}

TEST(ValueCodec, NumbersMustBeFiniteAndFitTheFieldsType) {
    struct Case {
        // Computed while the table is being built, so all the decoding is done before the first
        // check runs.
        std::string got;
        const char* want;  // "ok" or a fragment of the message
    };
    // The pairs sit close to the limits: -3.4e38 fits a float and -3.5e38 does not, and 2147483648
    // is one past the largest int. 1e300 is fine for a double but refused for a float, alone or
    // inside a vector. In a group the message starts with the index of the bad part, so "(0, inf)"
    // reports [1]. For an 8-bit unsigned field -1 is refused, not wrapped to 255.
    const Case cases[] = {
        {Decode<float>("3.5"), "ok"},
        {Decode<float>("-3.4e38"), "ok"},
        {Decode<float>("nan"), "expected a finite number, got a number nan"},
        {Decode<float>("-inf"), "expected a finite number, got a number -inf"},
        {Decode<float>("1e300"), "the number 1e+300 is outside the range of a float (3.4028235e+38)"},
        {Decode<float>("-3.5e38"), "outside the range of a float"},
        {Decode<double>("1e300"), "ok"},
        {Decode<double>("inf"), "expected a finite number"},
        {Decode<Vec3>("(1, 2, 3)"), "ok"},
        {Decode<Vec3>("(nan, 0, 0)"), "[0] of (nan, 0, 0): expected a finite number"},
        {Decode<Vec3>("[0, 0, 1e300]"), "[2] of [0, 0, 1e+300]: the number 1e+300 is outside the range of a float"},
        {Decode<Vec2>("(0, inf)"), "[1] of (0, inf): expected a finite number"},
        {Decode<Quat>("(0, nan, 0)"), "[1] of (0, nan, 0): expected a finite number"},
        {Decode<glm::vec4>("(0, 0, 0, -1e39)"), "[3] of"},
        {Decode<std::vector<float>>("[1, nan]"), "[1]: expected a finite number"},
        {Decode<int>("2147483647"), "ok"},
        {Decode<int>("2147483648"), "expected an integer in range -2147483648..2147483647, got an integer 2147483648"},
        {Decode<std::uint8_t>("-1"), "expected an integer in range 0..255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        // Success is compared whole, because a search for "ok" could also match inside an error
        // message.
        if (std::string(c.want) == "ok") EXPECT_EQ(c.got, "ok");
        else EXPECT_NE(c.got.find(c.want), std::string::npos) << c.got;
    }
}

}  // namespace
}  // namespace qv::test
