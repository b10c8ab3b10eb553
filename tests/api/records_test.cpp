/*
 * Pins how the hosted API's records are read from JSON and written back. Reading goes through
 * parse_record, which gives a record or an error; writing goes through write_record and
 * to_json_text. Accepted texts stand next to near misses, so that a looser reader would fail here.
 */
#include "api/records.hpp"

#include <gtest/gtest.h>

#include "common/json_read.hpp"
#include "common/json_write.hpp"
#include "common/strict_json.hpp"

namespace talvero::api {
namespace {

// Deliberately left without its closing brace: each case appends its extra fields, and the loop
// adds the "}".
const std::string kConfigHead =
    R"({"url":"u","user_token":"t","model":"m","body":"{}","license_key":"k","instance_id":"i")";

TEST(HostedRecords, ConfigurationReadsOptionalFieldsStrictly) {
    struct Case {
        std::string extra;
        bool reads;
    };
    // customer_id is a signed 64-bit integer: the smallest value reads, and 9223372036854775808,
    // one above the largest, does not. 1e2 is refused although it equals 100, because it is
    // written as a floating-point number. Null counts as absent for the optional fields, while a
    // nested record must be complete.
    const std::vector<Case> cases = {
        {"", true},
        {R"(,"customer_id":12)", true},
        {R"(,"customer_id":null,"user_audio":null,"errors":null)", true},
        {R"(,"customer_id":-9223372036854775808)", true},
        {R"(,"customer_id":9223372036854775808)", false},
        {R"(,"customer_id":12.0)", false},
        {R"(,"customer_id":1e2)", false},
        {R"(,"customer_id":"12")", false},
        {R"(,"errors":[])", true},
        {R"(,"errors":[{"includes":"x"}])", false},
        {R"(,"user_audio":{"url":"a","model":"b","user_token":"c","headers":[{"key":"k","value":"v"}]})",
         true},
        {R"(,"user_audio":{"url":"a","model":"b"})", false},
    };
    for (const auto& c : cases) {
        auto config = parse_record<ApiResponseConfig>(kConfigHead + c.extra + "}");
        EXPECT_EQ(config.ok(), c.reads) << c.extra << (config ? "" : ": " + config.error());
    }
}

TEST(HostedRecords, ReadFromPositionalArraysOfTheRightLength) {
    // Elements are matched to fields by position, so the sixth is the modality. One element too
    // few or too many is refused.
    auto model = parse_record<Model>(R"(["p","n","i","m","d","text,image",true])");
    ASSERT_TRUE(model);
    EXPECT_EQ(model->modality, "text,image");
    EXPECT_FALSE(parse_record<Model>(R"(["p","n","i","m","d","text"])"));
    EXPECT_FALSE(parse_record<StorageItem>(R"(["k","v","extra"])"));
    EXPECT_TRUE(parse_record<SecureStorage>("[null,null,null]"));
}

TEST(HostedRecords, TotalIsASigned32BitInteger) {
    EXPECT_TRUE(parse_record<TalveroPromptsResponse>(R"({"prompts":[],"total":-1})"));
    // 2147483648 is 2^31, one above the largest value. Unlike the optional fields, total may not
    // be null.
    EXPECT_FALSE(parse_record<TalveroPromptsResponse>(R"({"prompts":[],"total":2147483648})"));
    EXPECT_FALSE(parse_record<TalveroPromptsResponse>(R"({"prompts":[],"total":null})"));
}

TEST(HostedRecords, WrittenCompactInDeclaredOrderWithNulls) {
    // An unset optional field is written as null and not left out.
    EXPECT_EQ(to_json_text(write_record(AudioResponse{true, "hi", std::nullopt})),
              R"({"success":true,"transcription":"hi","error":null})");
    EXPECT_EQ(to_json_text(write_record(SystemPromptResponse{"n", "p"})),
              R"({"prompt_name":"n","system_prompt":"p"})");
    EXPECT_EQ(to_json_text(write_record(SecureStorage{})),
              R"({"license_key":null,"instance_id":null,"selected_Talvero_model":null})");
}

}  // namespace
}  // namespace talvero::api
