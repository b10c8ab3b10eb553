/*
 * Checks a JSON parser that takes exactly one value, refuses repeated keys with the path of the
 * object holding them, and repairs unpaired surrogate escapes. It also covers to_json_text, which
 * writes compact text and replaces invalid bytes.
 */
#include "common/strict_json.hpp"

#include <gtest/gtest.h>

namespace talvero {
namespace {

TEST(ParseStrict, ReadsOneValueWithSurroundingWhitespace) {
    // Key b stands before a, so the comparison also shows that document order survives.
    Result<Json> parsed = parse_strict(" \n\t{\"b\": [1, 2.5, \"x\", null, true], \"a\": {}}\r\n ");
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(to_json_text(*parsed), R"({"b":[1,2.5,"x",null,true],"a":{}})");
}

TEST(ParseStrict, RefusesRepeatedKeysWhereverTheyAre) {
    struct Case {
        const char* text;
        const char* error;
    };
    // A repeat counts even when both values are equal or null. In the last case the path
    // [1][0].k[0] leads through arrays and a key to the innermost object.
    const Case cases[] = {
        {R"({"x": 1, "x": 2})", "duplicate field `x`"},
        {R"({"x": null, "y": 0, "x": null})", "duplicate field `x`"},
        {R"({"outer": {"inner": 1, "inner": 1}})", "duplicate field `inner` at `outer`"},
        {R"({"list": [{"a": 1}, {"b": 1, "b": 2}]})", "duplicate field `b` at `list[1]`"},
        {R"([[], [{"k": [{"z": 0, "z": 0}]}]])", "duplicate field `z` at `[1][0].k[0]`"},
    };
    for (const Case& c : cases) {
        Result<Json> parsed = parse_strict(c.text);
        ASSERT_FALSE(parsed.ok()) << c.text;
        EXPECT_EQ(parsed.error(), c.error) << c.text;
    }
}

TEST(ParseStrict, AcceptsEqualKeysInDifferentObjects) {
    Result<Json> parsed = parse_strict(R"({"a": {"id": 1}, "b": {"id": 2}, "id": [{"id": 3}, {"id": 4}]})");
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ((*parsed)["id"][1]["id"], 4);
}

TEST(ParseStrict, RefusesTrailingTextAndBrokenInput) {
    for (const char* text : {"{} {}", "{}x", "[1] ,", "", "   ", "{\"a\": }", "[1, 2", "tru", "{'a': 1}"}) {
        Result<Json> parsed = parse_strict(text);
        ASSERT_FALSE(parsed.ok()) << text;
        // The rest of the message is left unchecked, so its position and detail may differ between
        // cases.
        EXPECT_TRUE(parsed.error().starts_with("parse error at line ")) << parsed.error();
    }
}

TEST(ParseStrict, ReadsALoneSurrogateEscapeAsReplacementCharacter) {
    struct Case {
        const char* text;
        const char* value;
    };
    const Case cases[] = {
        {R"(["cut \ud83d"])", "cut \xEF\xBF\xBD"},
        {R"(["\udE00 tail"])", "\xEF\xBF\xBD tail"},
        {R"(["\ud83d\ud83d\ude00"])", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {R"(["\ud83d\u0041"])",
         "\xEF\xBF\xBD"
         "A"},
        {R"(["pair \ud83d\ude00 kept"])", "pair \xF0\x9F\x98\x80 kept"},
        // An escaped backslash followed by "ud83d" is plain text, not an escape.
        {R"(["\\ud83d"])", "\\ud83d"},
        {R"(["\"", "\ud800"])", "\""},
    };
    for (const Case& c : cases) {
        Result<Json> parsed = parse_strict(c.text);
        ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error();
        EXPECT_EQ((*parsed)[0], c.value) << c.text;
    }
    // Keys are repaired in the same way as values, at the top level and inside arrays.
    Result<Json> keyed = parse_strict(R"({"\udc00": "\ud800", "x": ["\ud800"]})");
    ASSERT_TRUE(keyed.ok()) << keyed.error();
    EXPECT_EQ(to_json_text(*keyed), "{\"\xEF\xBF\xBD\":\"\xEF\xBF\xBD\",\"x\":[\"\xEF\xBF\xBD\"]}");
}

TEST(ToJsonText, ReplacesInvalidUtf8InsteadOfThrowing) {
    // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
    // the \xff escape.
    EXPECT_EQ(to_json_text(Json("a\xff"
                                "b")),
              "\"a\xEF\xBF\xBD"
              "b\"");
}

}  // namespace
}  // namespace talvero
