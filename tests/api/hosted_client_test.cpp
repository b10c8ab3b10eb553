/*
 * Checks how the hosted configuration is fetched and how API error texts become messages for the
 * user. The plain TEST cases call functions on literal inputs. The FetchConfigTest cases go
 * through a loopback server: the fixture points the environment at it and stores credentials, the
 * test registers a reply or spoils a setting, calls fetch_api_response_config, and then looks at
 * the result or at the recorded request. The fetch reads environment and storage when it is
 * called, so a test must change them before calling.
 */
#include "api/hosted_client.hpp"

#include <gtest/gtest.h>

#include "api/error_mapping.hpp"
#include "api/hosted_fixture.hpp"

namespace talvero::api {
namespace {

using testing::ScriptedReply;

TEST(MapApiErrorMessage, FollowsCandidateThenRuleOrderThenBlankThenFirstThenDefault) {
    struct Case {
        const char* name;
        std::vector<ApiConfigError> rules;
        std::vector<std::string> candidates;
        std::string expected;
    };
    // The rows pin the order of choice. Candidates go before rules: with rules quota, rate and
    // candidates "rate", "quota" the answer is R, though the quota rule is listed first. Without a
    // match the first blank rule wins, then the first rule, then the default. An empty text does
    // not count as a match, so "quota exceeded" gives B and not A. A single space does both jobs:
    // it matches "a b", and it counts as blank for "ab".
    const std::vector<Case> cases = {
        {"match", {{"", "A"}, {"quota", "B"}}, {"quota exceeded"}, "B"},
        {"first blank rule", {{"", "A"}, {"quota", "B"}}, {"timeout"}, "A"},
        {"first rule", {{"x", "C"}}, {"timeout"}, "C"},
        {"default", {}, {"timeout"}, kDefaultUserErrorMessage},
        {"candidates outside", {{"quota", "Q"}, {"rate", "R"}}, {"rate", "quota"}, "R"},
        {"case-sensitive", {{"Quota", "Q"}, {"", "blank"}}, {"quota exceeded"}, "blank"},
        {"whitespace includes matches", {{"x", "X"}, {" ", "space"}}, {"a b"}, "space"},
        {"whitespace includes is blank", {{"x", "X"}, {" ", "space"}}, {"ab"}, "space"},
        {"short candidate", {{"longer", "L"}}, {"long"}, "L"},
        {"no candidates", {{"a", "A"}, {"", "B"}}, {}, "B"},
    };
    for (const auto& c : cases) EXPECT_EQ(map_api_error_message(c.rules, c.candidates), c.expected) << c.name;
}

TEST(CleanedSendError, CutsBeforeTheUrlOnlyWhenOneIsNamed) {
    // The cut drops the reason (": refused") along with the address. The last input stays whole
    // although it contains "url (", so that much alone does not mark a cut.
    EXPECT_EQ(cleaned_send_error("error sending request for url (http://x/api): refused"),
              "error sending request");
    EXPECT_EQ(cleaned_send_error("connection refused"), "connection refused");
    EXPECT_EQ(cleaned_send_error("bad url (x)"), "bad url (x)");
}

class FetchConfigTest : public testing::HostedFixture {};

TEST_F(FetchConfigTest, SendsTheHeadersInOrderAndReadsTheConfiguration) {
    Json reply = config();
    // Three lenient cases in one reply: an optional integer that is present, an optional field
    // that is null and reads as absent, and an unknown key that is ignored.
    reply["customer_id"] = 12;
    reply["user_audio"] = nullptr;
    reply["unlisted"] = {{"any", 1}};
    serve_config(reply);
    auto fetched = fetch_api_response_config(host, std::string("anthropic"), std::string("claude-x"));
    ASSERT_TRUE(fetched) << fetched.error();
    EXPECT_EQ(fetched->customer_id, 12);
    EXPECT_FALSE(fetched->user_audio);

    auto request = server.requests().at(0);
    EXPECT_EQ(request.target, "/api/response");
    std::vector<std::pair<std::string, std::string>> ours;
    // Host and Accept are not headers this test is about. The rest is compared as an ordered list
    // of pairs, so a changed order, spelling or letter case fails the test.
    for (const auto& header : request.headers) {
        if (header.first != "Host" && header.first != "Accept") ours.push_back(header);
    }
    EXPECT_EQ(ours,
              (std::vector<std::pair<std::string, std::string>>{{"Content-Type", "application/json"},
                                                                {"Authorization", "Bearer ACCESS-TOKEN"},
                                                                {"license_key", "LICENSE-SECRET"},
                                                                {"instance", "INSTANCE-SECRET"},
                                                                {"machine_id", std::string(64, 'a')},
                                                                {"provider", "anthropic"},
                                                                {"model", "claude-x"}}));
}

TEST_F(FetchConfigTest, WithoutASelectedModelSendsNoProviderOrModelAndATrailingSlashGivesTwo) {
    ::setenv("APP_ENDPOINT", (server.base_url() + "/").c_str(), 1);
    // The address and the path are joined as they stand, so the route has to be registered with
    // both slashes; under "/api/response" the server would answer 404.
    server.on("GET", "//api/response", ScriptedReply::text(200, config().dump()));
    ASSERT_TRUE(fetch_api_response_config(host, std::nullopt, std::nullopt));
    auto request = server.requests().at(0);
    EXPECT_EQ(request.target, "//api/response");
    EXPECT_FALSE(request.header("provider"));
    EXPECT_FALSE(request.header("model"));
}

TEST_F(FetchConfigTest, ReportsServerErrorsWithTheBodysErrorOrMessage) {
    struct Case {
        int status;
        std::string body;
        std::string expected;
    };
    // The body's "error" wins over "message" when it is a text. In the second row it is an object,
    // so "message" is used. The last body is not JSON and is quoted whole.
    const std::vector<Case> cases = {
        {503, R"({"error":"Maintenance"})", "Server error (503 Service Unavailable): Maintenance"},
        {503, R"({"error":{"code":1},"message":"Down"})", "Server error (503 Service Unavailable): Down"},
        {401, R"({"error":"expired","message":"other"})", "Server error (401 Unauthorized): expired"},
        {500, "plain failure", "Server error (500 Internal Server Error): plain failure"},
    };
    for (const auto& c : cases) {
        // Each pass registers the same route again and relies on the new reply taking the place of
        // the previous row's.
        server.on("GET", "/api/response", ScriptedReply::text(c.status, c.body));
        auto fetched = fetch_api_response_config(host, std::nullopt, std::nullopt);
        ASSERT_FALSE(fetched);
        EXPECT_EQ(fetched.error(), c.expected);
    }
}

TEST_F(FetchConfigTest, RefusesConfigurationsThatDoNotReadStrictly) {
    // Each pair spoils one field of an otherwise valid configuration: 12.0 and "12" are no
    // integers, the body must be a text, and url may not be null.
    for (auto change : std::vector<std::pair<std::string, Json>>{
             {"customer_id", 12.0}, {"customer_id", "12"}, {"body", Json::object()}, {"url", nullptr}}) {
        Json reply = config();
        reply[change.first] = change.second;
        serve_config(reply);
        auto fetched = fetch_api_response_config(host, std::nullopt, std::nullopt);
        ASSERT_FALSE(fetched) << change.first;
        EXPECT_EQ(fetched.error().rfind("Failed to parse API config response: ", 0), 0u) << fetched.error();
    }
    // Written as raw text because a Json object holds one value per key and could not express the
    // duplicate.
    server.on("GET", "/api/response", ScriptedReply::text(200, R"({"url":"a","url":"b"})"));
    EXPECT_NE(
        fetch_api_response_config(host, std::nullopt, std::nullopt).error().find("duplicate field `url`"),
        std::string::npos);
}

TEST_F(FetchConfigTest, ASendFailureLosesTheAddress) {
    testing::RefusingPort refusing;
    ::setenv("APP_ENDPOINT", refusing.base_url().c_str(), 1);
    auto fetched = fetch_api_response_config(host, std::nullopt, std::nullopt);
    ASSERT_FALSE(fetched);
    // The client's own send error contains the full URL and a reason; the fetch keeps only the
    // part before them, so the address does not reach the user.
    EXPECT_EQ(fetched.error(), "Failed to fetch API config: error sending request");
}

TEST_F(FetchConfigTest, EnvironmentIsReadAtEveryCallAndNamesTheMissingVariable) {
    ::unsetenv("APP_ENDPOINT");
    EXPECT_EQ(fetch_api_response_config(host, std::nullopt, std::nullopt).error(),
              "APP_ENDPOINT environment variable not set. Please ensure it's set during the build process.");
    ::setenv("APP_ENDPOINT", server.base_url().c_str(), 1);
    ::setenv("API_ACCESS_KEY", "\xff\xfe", 1);
    // The bytes ff fe are not valid UTF-8, and such a value is reported just like a variable that
    // is not set.
    EXPECT_EQ(
        fetch_api_response_config(host, std::nullopt, std::nullopt).error(),
        "API_ACCESS_KEY environment variable not set. Please ensure it's set during the build process.");
    ::setenv("API_ACCESS_KEY", "later", 1);
    serve_config(config());
    ASSERT_TRUE(fetch_api_response_config(host, std::nullopt, std::nullopt));
    // The first recorded request already carries the new key, which shows that the two failed
    // calls above sent nothing.
    EXPECT_EQ(server.requests().at(0).header("Authorization"), "Bearer later");
}

TEST_F(FetchConfigTest, RefusesStoredValuesThatWouldAddHeaders) {
    // Saving accepts the line break; the value is refused only when it is about to become a
    // header. The error names the header and leaves the value out.
    ASSERT_TRUE(secure_storage_save(host, {{"license_key", "abc\r\nX-Evil: 1"}}));
    auto fetched = fetch_api_response_config(host, std::nullopt, std::nullopt);
    ASSERT_FALSE(fetched);
    EXPECT_EQ(fetched.error(), "Failed to fetch API config: Invalid header value for license_key");
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(FetchConfigTest, AMissingMachineIdentifierEndsTheFetchBeforeSending) {
    // The identifier goes out as a header with each fetch, so there is no request without it, and
    // its error is passed on without the "Failed to fetch API config" prefix.
    host.machine_id.reset();
    EXPECT_EQ(fetch_api_response_config(host, std::nullopt, std::nullopt).error(),
              "Machine identifier unavailable");
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace talvero::api
