/*
 * Checks how record types described by a fields() tuple are read from JSON and written back. Text
 * enters through parse_record or parse_strict, while read_record and read_value start from a Json
 * already built. They return a Result whose error text carries the path to a nested failure. Three
 * local structs supply the field kinds under test, from plain scalars to optionals, nested
 * records, lists and ordered maps. Error strings are compared in full, so new wording in the
 * reader must be matched here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/json_read.hpp"
#include "common/json_write.hpp"

namespace talvero {
namespace {

struct Audio {
    std::string url;
    std::optional<std::string> token;
    // The tuple ties JSON keys to members for both reading and writing. Its order is also the
    // element order of the positional array form, so ["t", null] sets url to "t" and leaves token
    // empty.
    static constexpr auto fields() {
        return std::tuple{field("url", &Audio::url), field("token", &Audio::token)};
    }
    bool operator==(const Audio&) const = default;
};

// Holds one member for each main kind the reader distinguishes. Six fields are listed, which is
// where the "expected 6 elements" in the length errors comes from.
struct Settings {
    bool enabled = false;
    std::uint32_t hop_size = 0;
    float sensitivity = 0;
    std::optional<std::int64_t> customer_id;
    std::optional<Audio> audio;
    std::vector<std::string> tags;
    static constexpr auto fields() {
        return std::tuple{field("enabled", &Settings::enabled),
                          field("hop_size", &Settings::hop_size),
                          field("sensitivity", &Settings::sensitivity),
                          field("customer_id", &Settings::customer_id),
                          field("audio", &Settings::audio),
                          field("tags", &Settings::tags)};
    }
    bool operator==(const Settings&) const = default;
};

// Has no equality operator, so its test compares keys, single members and the written text.
struct Bindings {
    OrderedMap<Audio> by_action;
    Json extra;
    static constexpr auto fields() {
        return std::tuple{field("by_action", &Bindings::by_action), field("extra", &Bindings::extra)};
    }
};

Result<Settings> settings_from(const char* text) { return parse_record<Settings>(text); }

// Aggregate initialization goes by position, so these values must follow the declaration order of
// Settings and Audio.
const Settings kFull{true, 1024, 0.012f, 7, Audio{"https://a", "t"}, {"x", "y"}};

TEST(ReadRecord, AcceptsObjectAndPositionalArrayAlike) {
    Result<Settings> object = settings_from(R"({"enabled": true, "hop_size": 1024, "sensitivity": 0.012,
        "customer_id": 7, "audio": {"url": "https://a", "token": "t"}, "tags": ["x", "y"]})");
    // The nested audio record is positional here as well, so both forms are accepted at inner
    // levels too.
    Result<Settings> array = settings_from(R"([true, 1024, 0.012, 7, ["https://a", "t"], ["x", "y"]])");
    ASSERT_TRUE(object.ok()) << object.error();
    ASSERT_TRUE(array.ok()) << array.error();
    EXPECT_EQ(*object, kFull);
    EXPECT_EQ(*array, kFull);
}

TEST(ReadRecord, RefusesPositionalArrayOfAnotherLength) {
    // The missing sixth element is tags. Even a trailing optional could not be dropped, as the
    // nested case below shows with its absent token.
    Result<Settings> shorter = settings_from(R"([true, 1024, 0.012, 7, null])");
    ASSERT_FALSE(shorter.ok());
    EXPECT_EQ(shorter.error(), "invalid length 5, expected 6 elements");
    Result<Settings> longer = settings_from(R"([true, 1024, 0.012, 7, null, [], 1])");
    ASSERT_FALSE(longer.ok());
    EXPECT_EQ(longer.error(), "invalid length 7, expected 6 elements");
    Result<Settings> nested = settings_from(R"([true, 1024, 0.012, 7, ["https://a"], []])");
    ASSERT_FALSE(nested.ok());
    // The path uses the index in the outer array, because the input has no key to name. Index 4 is
    // audio.
    EXPECT_EQ(nested.error(), "invalid length 1, expected 2 elements at `[4]`");
}

// An absent key and an explicit null both leave an optional empty. For a required field they are
// two different errors, a missing field and an invalid type.
TEST(ReadRecord, OptionalKeysMayBeAbsentOrNullRequiredOnesMayNot) {
    Result<Settings> absent =
        settings_from(R"({"enabled": false, "hop_size": 1, "sensitivity": 1, "tags": []})");
    ASSERT_TRUE(absent.ok()) << absent.error();
    EXPECT_EQ(absent->customer_id, std::nullopt);
    EXPECT_EQ(absent->audio, std::nullopt);

    Result<Settings> null = settings_from(
        R"({"enabled": false, "hop_size": 1, "sensitivity": 1, "customer_id": null, "audio": null, "tags": []})");
    ASSERT_TRUE(null.ok()) << null.error();
    EXPECT_EQ(null->customer_id, std::nullopt);

    Result<Settings> missing = settings_from(R"({"enabled": false, "sensitivity": 1, "tags": []})");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "missing field `hop_size`");

    Result<Settings> required_null =
        settings_from(R"({"enabled": false, "hop_size": null, "sensitivity": 1, "tags": []})");
    ASSERT_FALSE(required_null.ok());
    EXPECT_EQ(required_null.error(), "invalid type: null, expected u32 at `hop_size`");
}

TEST(ReadRecord, SkipsUnlistedKeysAndMatchesKeysExactly) {
    // "Enabled" and "HOP_SIZE" carry values that could not be read into the real fields, so
    // matching without regard to case would fail the read or change the result. The nested unknown
    // value is skipped whole.
    Result<Settings> read =
        settings_from(R"({"Enabled": "no", "enabled": true, "hop_size": 2, "sensitivity": 3,
        "tags": [], "unknown": {"deep": [1, {"x": null}]}, "HOP_SIZE": -1})");
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_TRUE(read->enabled);
    EXPECT_EQ(read->hop_size, 2u);
}

TEST(ReadRecord, RefusesValuesOfAnotherTypeWithoutConverting) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each text spoils one field and keeps the others valid, so the expected error can have one
    // cause. The valid ones use the integer 1 for sensitivity, which a float field accepts. The
    // last case fails at the root, so its message has no path.
    const Case cases[] = {
        {R"({"enabled": 1, "hop_size": 1, "sensitivity": 1, "tags": []})",
         "invalid type: integer `1`, expected a boolean at `enabled`"},
        {R"({"enabled": "true", "hop_size": 1, "sensitivity": 1, "tags": []})",
         "invalid type: string \"true\", expected a boolean at `enabled`"},
        {R"({"enabled": true, "hop_size": "1", "sensitivity": 1, "tags": []})",
         "invalid type: string \"1\", expected u32 at `hop_size`"},
        {R"({"enabled": true, "hop_size": 1, "sensitivity": "0.5", "tags": []})",
         "invalid type: string \"0.5\", expected f32 at `sensitivity`"},
        {R"({"enabled": true, "hop_size": 1, "sensitivity": 1, "tags": "x"})",
         "invalid type: string \"x\", expected an array at `tags`"},
        {R"({"enabled": true, "hop_size": 1, "sensitivity": 1, "tags": {}})",
         "invalid type: object, expected an array at `tags`"},
        {R"({"enabled": true, "hop_size": 1, "sensitivity": 1, "tags": [], "audio": "https://a"})",
         "invalid type: string \"https://a\", expected an object or an array at `audio`"},
        {R"("settings")", "invalid type: string \"settings\", expected an object or an array"},
    };
    for (const Case& c : cases) {
        Result<Settings> read = settings_from(c.text);
        ASSERT_FALSE(read.ok()) << c.text;
        EXPECT_EQ(read.error(), c.error);
    }
}

TEST(ReadRecord, NestedFailureFailsTheWholeRecord) {
    // audio is optional, but a value that is present must be readable. A broken one fails the
    // record instead of turning into an empty optional.
    Result<Settings> bad_audio = settings_from(
        R"({"enabled": true, "hop_size": 1, "sensitivity": 1, "tags": [], "audio": {"url": null}})");
    ASSERT_FALSE(bad_audio.ok());
    EXPECT_EQ(bad_audio.error(), "invalid type: null, expected a string at `audio.url`");

    Result<Settings> missing_inner = settings_from(
        R"({"enabled": true, "hop_size": 1, "sensitivity": 1, "tags": [], "audio": {"token": "t"}})");
    ASSERT_FALSE(missing_inner.ok());
    // A missing key has no value to point at, so the path stops at the enclosing object. The bad
    // value above is named by its own path, audio.url.
    EXPECT_EQ(missing_inner.error(), "missing field `url` at `audio`");

    Result<Settings> bad_element =
        settings_from(R"({"enabled": true, "hop_size": 1, "sensitivity": 1, "tags": ["a", "b", false]})");
    ASSERT_FALSE(bad_element.ok());
    EXPECT_EQ(bad_element.error(), "invalid type: boolean `false`, expected a string at `tags[2]`");
}

TEST(ReadRecord, RefusesRepeatedKeyInText) {
    // Both url values would be readable strings, so the repetition alone causes the failure. The
    // path names the object that holds the repeated key.
    Result<Settings> read = settings_from(
        R"({"enabled": true, "hop_size": 1, "sensitivity": 1, "tags": [], "audio": {"url": "a", "url": "b"}})");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), "duplicate field `url` at `audio`");
}

// Reduces a read to "ok" or its error text. Instantiations for different types then share one
// signature and fit into a single table of function pointers.
template <class T>
std::string read_error(const char* text) {
    Result<T> read = read_value<T>(Json::parse(text));
    return read.ok() ? "ok" : read.error();
}

TEST(ReadValue, NumbersMustFitTheirType) {
    struct Case {
        std::string (*read)(const char*);
        const char* text;
        const char* outcome;
    };
    // An integer that the parser can hold but the target cannot is an invalid value, such as
    // 9223372036854775808 for i64. One beyond the parser's 64-bit range arrives as floating point
    // and is an invalid type instead, as with 18446744073709551616 for u64. A whole number written
    // as 1.0 or 1e3 is also floating point and is not converted. For f32, 1e39 lies above the
    // largest finite value of about 3.4e38.
    const Case cases[] = {
        {read_error<std::int32_t>, "-2147483648", "ok"},
        {read_error<std::int32_t>, "2147483647", "ok"},
        {read_error<std::int32_t>, "2147483648", "invalid value: integer `2147483648`, expected i32"},
        {read_error<std::int32_t>, "-2147483649", "invalid value: integer `-2147483649`, expected i32"},
        {read_error<std::uint32_t>, "4294967295", "ok"},
        {read_error<std::uint32_t>, "4294967296", "invalid value: integer `4294967296`, expected u32"},
        {read_error<std::uint32_t>, "-1", "invalid value: integer `-1`, expected u32"},
        {read_error<std::uint32_t>, "-0", "ok"},
        {read_error<std::uint32_t>, "1.0", "invalid type: floating point `1.0`, expected u32"},
        {read_error<std::uint32_t>, "1e3", "invalid type: floating point `1000.0`, expected u32"},
        {read_error<std::uint32_t>, "0.5", "invalid type: floating point `0.5`, expected u32"},
        {read_error<std::int64_t>, "9223372036854775807", "ok"},
        {read_error<std::int64_t>, "-9223372036854775808", "ok"},
        {read_error<std::int64_t>, "9223372036854775808",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {read_error<std::int64_t>, "-9223372036854775809",
         "invalid type: floating point `-9.223372036854776e+18`, expected i64"},
        {read_error<std::uint64_t>, "18446744073709551615", "ok"},
        {read_error<std::uint64_t>, "18446744073709551616",
         "invalid type: floating point `1.8446744073709552e+19`, expected u64"},
        {read_error<std::uint64_t>, "-5", "invalid value: integer `-5`, expected u64"},
        {read_error<std::uint64_t>, "true", "invalid type: boolean `true`, expected u64"},
        {read_error<float>, "3", "ok"},
        {read_error<float>, "-3.4e38", "ok"},
        {read_error<float>, "1e39", "invalid value: floating point `1e+39`, expected f32"},
        {read_error<double>, "-1e300", "ok"},
        {read_error<double>, "null", "invalid type: null, expected f64"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(c.text), c.outcome) << c.text;
}

TEST(ReadValue, ReadsCommandArgumentKinds) {
    EXPECT_EQ(*read_value<std::string>(Json("ctrl+k")), "ctrl+k");
    EXPECT_EQ(*read_value<bool>(Json(false)), false);
    EXPECT_EQ(*read_value<std::uint64_t>(Json(3)), 3u);
    EXPECT_EQ(*read_value<std::vector<std::string>>(Json::parse(R"(["a", ""])")),
              (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(read_value<std::vector<std::string>>(Json::parse(R"(["a", 1])")).error(),
              "invalid type: integer `1`, expected a string at `[1]`");
    // Null is an error for a plain string, while the optional in the next check turns it into
    // nullopt.
    EXPECT_EQ(read_value<std::string>(Json(nullptr)).error(), "invalid type: null, expected a string");
    EXPECT_EQ(*read_value<std::optional<std::string>>(Json(nullptr)), std::nullopt);
    // Asking for Json itself applies no type check, so nested nulls and key order come through as
    // they were.
    Json any = Json::parse(R"({"z": [1, {"y": null}], "a": 1.5})");
    EXPECT_EQ(*read_value<Json>(any), any);
}

TEST(ReadRecord, OrderedMapKeepsDocumentOrderAndJsonPassesUnchanged) {
    // The keys are deliberately not in alphabetical order, so a sorting map would be noticed.
    // "toggle" uses the positional form and the other two use objects, so both forms are also read
    // as map values.
    Result<Json> text = parse_strict(
        R"({"by_action": {"toggle": ["t", null], "move": {"url": "m"}, "capture": {"url": "c", "token": null}},
            "extra": null})");
    ASSERT_TRUE(text.ok());
    Result<Bindings> read = read_record<Bindings>(*text);
    ASSERT_TRUE(read.ok()) << read.error();
    std::vector<std::string> keys;
    for (const auto& [key, audio] : read->by_action) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"toggle", "move", "capture"}));
    ASSERT_NE(read->by_action.find("move"), nullptr);
    EXPECT_EQ(read->by_action.find("move")->url, "m");
    EXPECT_TRUE(read->extra.is_null());
    // Writing normalizes the input: the positional "toggle" comes out as an object, and the token
    // that "move" left out appears as null.
    EXPECT_EQ(to_json_text(write_record(*read)),
              R"({"by_action":{"toggle":{"url":"t","token":null},"move":{"url":"m","token":null},)"
              R"("capture":{"url":"c","token":null}},"extra":null})");

    // The first entry is valid, so the failure must come from the second. Map keys join the path
    // like field names, giving by_action.b.
    Result<Bindings> bad =
        read_record<Bindings>(Json::parse(R"({"by_action": {"a": {"url": "x"}, "b": 1}})"));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), "invalid type: integer `1`, expected an object or an array at `by_action.b`");
}

TEST(WriteRecord, WritesCompactInDeclaredOrderWithNullForNone) {
    Settings settings = kFull;
    // Clearing the token leaves audio itself engaged, so it is written as an object with a null
    // member and not as null.
    settings.audio->token.reset();
    settings.customer_id.reset();
    // The float 0.012f must print in its own shortest form. Widened to double first, it would show
    // digits like 0.0120000001.
    EXPECT_EQ(to_json_text(write_record(settings)),
              R"({"enabled":true,"hop_size":1024,"sensitivity":0.012,"customer_id":null,)"
              R"("audio":{"url":"https://a","token":null},"tags":["x","y"]})");
}

TEST(WriteRecord, ReadsBackWhatItWrote) {
    // The Json value goes straight back into the reader without passing through text, so this
    // checks that the two mappings are inverse for a record with no empty optional.
    Result<Settings> again = read_record<Settings>(write_record(kFull));
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(*again, kFull);
}

}  // namespace
}  // namespace talvero
