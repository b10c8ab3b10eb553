/*
 * Checks the catalogue calls (models, prompts, prompt creation and activity) against a scripted
 * local server. Most tests script a reply for a path, make the call through the fixture's host,
 * then compare the result and the recorded request. The calls deliberately differ in headers, in
 * the handling of slashes and in which error field wins, so the expectations are exact texts and
 * ordered lists. Tests change the host, its storage file or APP_ENDPOINT before the call that
 * should notice the change.
 */
#include "api/catalog.hpp"

#include <gtest/gtest.h>

#include "api/hosted_fixture.hpp"
#include "common/json_write.hpp"
#include "common/strict_json.hpp"

namespace talvero::api {
namespace {

using testing::ScriptedReply;

// The keys stand in the order in which models are written back, so the same text serves as the
// server's reply and as the expected output.
const std::string kModelObject =
    R"({"provider":"p","name":"N","id":"i","model":"m","description":"d","modality":"text","isAvailable":true})";

// Leaves out Host, Accept and Content-Length and keeps the others in recorded order. Comparing the
// whole list therefore also catches a header that is added, missing or moved, which looking up
// single names would not.
std::vector<std::pair<std::string, std::string>> our_headers(const testing::RecordedRequest& request) {
    std::vector<std::pair<std::string, std::string>> ours;
    for (const auto& header : request.headers) {
        if (header.first != "Host" && header.first != "Accept" && header.first != "Content-Length") {
            ours.push_back(header);
        }
    }
    return ours;
}

class CatalogTest : public testing::HostedFixture {};

TEST_F(CatalogTest, FetchModelsSendsItsHeadersAndReturnsTheListInDeclaredKeyOrder) {
    ::setenv("APP_ENDPOINT", (server.base_url() + "/").c_str(), 1);
    // The endpoint ends in a slash and the path scripted below starts with two: fetch_models
    // appends its path without trimming. Compare get_activity, which trims.
    std::string extra_keys = kModelObject;
    // Position 1 is just after the opening brace, so the unknown key comes first in the object. It
    // must be ignored on reading and be absent from the output.
    extra_keys.insert(1, R"("extra":1,)");
    server.on("POST", "//api/models", ScriptedReply::text(200, R"({"models":[)" + extra_keys + "]}"));
    auto models = fetch_models(host);
    ASSERT_TRUE(models) << models.error();
    EXPECT_EQ(to_json_text(write_value(*models)), "[" + kModelObject + "]");
    EXPECT_EQ(our_headers(server.requests().at(0)),
              (std::vector<std::pair<std::string, std::string>>{{"Content-Type", "application/json"},
                                                                {"Authorization", "Bearer ACCESS-TOKEN"},
                                                                {"license_key", "LICENSE-SECRET"},
                                                                {"instance", "INSTANCE-SECRET"},
                                                                {"machine_id", std::string(64, 'a')},
                                                                {"app_version", "0.1.9"}}));
}

TEST_F(CatalogTest, FetchModelsGoesOnWithoutCredentialsOrMachineIdentifier) {
    // Removing the storage file takes the credentials away, and the reset below takes the machine
    // identifier. The request must still go out, with these three headers reading as empty.
    std::filesystem::remove(host.data_directory / "secure_storage.json");
    host.machine_id.reset();
    server.on("POST", "/api/models", ScriptedReply::text(200, R"({"models":[]})"));
    auto models = fetch_models(host);
    ASSERT_TRUE(models);
    EXPECT_TRUE(models->empty());
    auto request = server.requests().at(0);
    EXPECT_EQ(request.header("license_key"), "");
    EXPECT_EQ(request.header("instance"), "");
    EXPECT_EQ(request.header("machine_id"), "");
}

TEST_F(CatalogTest, AModelThatDoesNotReadFailsTheWholeList) {
    // The three replies fail for different reasons: isAvailable is missing, isAvailable is a
    // string instead of a boolean, and the body is not JSON at all.
    for (
        std::string broken : std::vector<std::string>{
            R"({"models":[{"provider":"p","name":"N","id":"i","model":"m","description":"d","modality":"t"}]})",
            R"({"models":[{"provider":"p","name":"N","id":"i","model":"m","description":"d","modality":"t","isAvailable":"yes"}]})",
            std::string("not json")}) {
        server.on("POST", "/api/models", ScriptedReply::text(200, broken));
        auto models = fetch_models(host);
        ASSERT_FALSE(models);
        // rfind with position 0 can match only at the start, so this tests the prefix and leaves
        // the parser's own wording free.
        EXPECT_EQ(models.error().rfind("Failed to parse models response: ", 0), 0u) << models.error();
    }
}

TEST_F(CatalogTest, ServerErrorsPreferErrorExceptForActivityWhichPrefersMessage) {
    // Both fields are present, so the result shows which one each call prefers: E for models, M
    // for activity. A body that is not JSON is quoted as it stands.
    const std::string both = R"({"error":"E","message":"M"})";
    server.on("POST", "/api/models", ScriptedReply::text(401, both));
    server.on("GET", "/api/activity", ScriptedReply::text(401, both));
    server.on("POST", "/api/prompts", ScriptedReply::text(500, "plain text"));
    EXPECT_EQ(fetch_models(host).error(), "Server error (401 Unauthorized): E");
    EXPECT_EQ(get_activity(host).error(), "Server error (401 Unauthorized): M");
    EXPECT_EQ(fetch_prompts(host).error(), "Server error (500 Internal Server Error): plain text");
}

TEST_F(CatalogTest, FetchPromptsSendsOnlyTheTokenAndWritesMissingLastUpdatedAsNull) {
    server.on(
        "POST", "/api/prompts",
        ScriptedReply::text(
            200, R"({"prompts":[{"title":"T","prompt":"P","modelId":"I","modelName":"N"}],"total":-1})"));
    // A total of −1 is read and written back unchanged, so the count is signed. The reply has no
    // last_updated, yet the output must carry the key with null.
    auto prompts = fetch_prompts(host);
    ASSERT_TRUE(prompts) << prompts.error();
    EXPECT_EQ(
        to_json_text(write_record(*prompts)),
        R"({"prompts":[{"title":"T","prompt":"P","modelId":"I","modelName":"N"}],"total":-1,"last_updated":null})");
    EXPECT_EQ(our_headers(server.requests().at(0)),
              (std::vector<std::pair<std::string, std::string>>{{"Content-Type", "application/json"},
                                                                {"Authorization", "Bearer ACCESS-TOKEN"}}));
    // 2147483648 is one more than the largest signed 32-bit integer, so the whole reply is refused
    // instead of the total wrapping to a negative number.
    server.on("POST", "/api/prompts", ScriptedReply::text(200, R"({"prompts":[],"total":2147483648})"));
    EXPECT_EQ(fetch_prompts(host).error().rfind("Failed to parse prompts response: ", 0), 0u);
}

TEST_F(CatalogTest, CreateSystemPromptSendsThePromptUnchangedAndNeedsCredentials) {
    // The reply has its keys in the opposite order to the expected output and one unknown key, so
    // the test shows that the output follows the record and not the server.
    server.on("POST", "/api/prompt",
              ScriptedReply::text(200, R"({"system_prompt":"You sell.","prompt_name":"Seller","x":1})"));
    auto created = create_system_prompt(host, {"  sell things  "});
    ASSERT_TRUE(created) << created.error();
    EXPECT_EQ(to_json_text(write_record(*created)),
              R"({"prompt_name":"Seller","system_prompt":"You sell."})");
    // The spaces around the prompt must survive, as the text is sent without trimming.
    EXPECT_EQ(server.requests().at(0).body, R"({"user_prompt":"  sell things  "})");
    EXPECT_EQ(server.requests().at(0).header("app_version"), "0.1.9");

    std::filesystem::remove(host.data_directory / "secure_storage.json");
    EXPECT_FALSE(create_system_prompt(host, {"x"}));
    EXPECT_FALSE(get_activity(host));
    // Still the one request from the successful call: without credentials both calls fail before
    // anything is sent.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(CatalogTest, SendFailuresLoseTheAddress) {
    // Nothing accepts connections at this address, so each call fails while sending. The
    // comparisons are of the full text, which would fail if the host or port appeared in a
    // message.
    testing::RefusingPort refusing;
    ::setenv("APP_ENDPOINT", refusing.base_url().c_str(), 1);
    EXPECT_EQ(fetch_models(host).error(), "Failed to make models request: error sending request");
    EXPECT_EQ(fetch_prompts(host).error(), "Failed to make prompts request: error sending request");
    EXPECT_EQ(create_system_prompt(host, {"x"}).error(),
              "Failed to make system prompt request: error sending request");
    EXPECT_EQ(get_activity(host).error(), "Failed to request activity: error sending request");
}

// The endpoint has two slashes at its end while the scripted path starts with one, so get_activity
// must strip them all. It also names its header instance_name where fetch_models sends instance,
// and has no Content-Type.
TEST_F(CatalogTest, GetActivityUsesOneSlashInstanceNameAndPassesAnyJsonOn) {
    ::setenv("APP_ENDPOINT", (server.base_url() + "//").c_str(), 1);
    // A bare number is valid JSON but no object, which shows that the reply is passed on without a
    // check of its shape.
    server.on("GET", "/api/activity", ScriptedReply::text(200, "42"));
    auto activity = get_activity(host);
    ASSERT_TRUE(activity) << activity.error();
    EXPECT_EQ(*activity, Json(42));
    EXPECT_EQ(our_headers(server.requests().at(0)),
              (std::vector<std::pair<std::string, std::string>>{{"Authorization", "Bearer ACCESS-TOKEN"},
                                                                {"license_key", "LICENSE-SECRET"},
                                                                {"instance_name", "INSTANCE-SECRET"},
                                                                {"machine_id", std::string(64, 'a')},
                                                                {"app_version", "0.1.9"}}));
    server.on("GET", "/api/activity", ScriptedReply::text(200, "<html>"));
    EXPECT_EQ(get_activity(host).error().rfind("Failed to parse activity response: ", 0), 0u);
    // An empty identifier counts as none, and here that ends the call, while fetch_models goes on
    // without one. The reply scripted last would give a parse error, so the different text shows
    // that the identifier is judged first.
    host.machine_id = "";
    EXPECT_EQ(get_activity(host).error(), "Machine identifier unavailable");
}

}  // namespace
}  // namespace talvero::api
