/*
 * Exercises chat_stream_response against a scripted HTTP server and a fake host. A test registers
 * a reply for /v1/chat, calls the function, and compares the returned answer or error with the
 * events the host recorded and the requests the server received. Error and usage reports are
 * posted by detached tasks, so a test has to wait for those before it looks at the recorded
 * reports. Registering a route again replaces the earlier reply, which lets one test walk through
 * several failures.
 */
#include "api/chat_stream.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "api/error_mapping.hpp"
#include "api/hosted_fixture.hpp"

namespace talvero::api {
namespace {

using testing::ScriptedReply;

ScriptedReply event_stream(std::vector<std::string> chunks) {
    ScriptedReply reply;
    reply.content_type = "text/event-stream";
    reply.chunks = std::move(chunks);
    return reply;
}

// Each event ends in a single newline instead of the blank line that server-sent events normally
// use, so these tests depend on the reader handling lines one at a time.
std::string data(const Json& event) { return "data: " + event.dump() + "\n"; }
// The nested braces make choices an array holding one object: piece("Hel") yields data:
// {"choices":[{"delta":{"content":"Hel"}}]} and a newline.
std::string piece(const std::string& text) { return data({{"choices", {{{"delta", {{"content", text}}}}}}}); }

class ChatStreamTest : public testing::HostedFixture {
protected:
    void SetUp() override {
        HostedFixture::SetUp();
        serve_config(config());
        server.on("POST", "/api/error", ScriptedReply::text(200, "{}"));
        server.on("POST", "/api/activity", ScriptedReply::text(200, "{}"));
    }

    std::vector<std::string> payloads(const std::string& event) {
        std::vector<std::string> texts;
        for (const auto& emitted : host.events_named(event))
            texts.push_back(emitted.payload.get<std::string>());
        return texts;
    }
    // Reports are posted from detached tasks, so the wait has to come first or the request might
    // not have been recorded yet. With no report the result is a null Json, which makes a
    // comparison fail instead of reading the front of an empty vector.
    Json report_body(const std::string& path) {
        host.wait_for_background_tasks();
        auto reports = server.requests_to(path);
        return reports.empty() ? Json() : Json::parse(reports.front().body);
    }
};

TEST_F(ChatStreamTest, StreamsPiecesAcrossAwkwardChunkBoundaries) {
    const std::string cjk = "\xE6\x97\xA5";        // 日, three bytes
    const std::string emoji = "\xF0\x9F\x98\x80";  // 😀, four bytes
    std::string first = piece("Hel");
    std::string with_cjk = piece("lo " + cjk);
    std::string with_emoji = piece(emoji + "!");
    auto cut = [](const std::string& text, std::size_t at) {
        return std::pair(text.substr(0, at), text.substr(at));
    };
    // dump() writes UTF-8 unescaped, so find locates the raw bytes. Adding 1 leaves one of the
    // three bytes on the left and two on the right; adding 2 below splits the four-byte character
    // in half.
    auto [cjk_a, cjk_b] = cut(with_cjk, with_cjk.find(cjk) + 1);
    auto [emoji_a, emoji_b] = cut(with_emoji, with_emoji.find(emoji) + 2);
    // The first chunk ends inside the JSON, at data: {"ch, and later chunks mix the tail of one
    // line with the head of the next. Three events are still expected, one for each line and not
    // one for each chunk.
    server.on("POST", "/v1/chat",
              event_stream({first.substr(0, 10), first.substr(10) + cjk_a, cjk_b + emoji_a, emoji_b,
                            "data: [DONE]\n"}));

    auto answer = chat_stream_response(host, {"Hi", std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(*answer, "Hello " + cjk + emoji + "!");
    EXPECT_EQ(payloads(kChatStreamChunkEvent), (std::vector<std::string>{"Hel", "lo " + cjk, emoji + "!"}));
    EXPECT_EQ(payloads(kChatStreamCompleteEvent), std::vector<std::string>{*answer});
}

TEST_F(ChatStreamTest, SkipsWhatIsNoPieceAndKeepsTheFirstUsage) {
    // Lines expected to give nothing: the comment, the null usage with empty choices, data:
    // without a blank after it, the empty and non-JSON payloads, and the missing or null content.
    // From the event with two choices only A, the first, is taken. Leading spaces before data: are
    // tolerated, and an empty content still emits an event.
    server.on(
        "POST", "/v1/chat",
        event_stream(
            {": comment\r\n" + data({{"usage", nullptr}, {"choices", Json::array()}}) +
                 "data:{\"choices\":[{\"delta\":{\"content\":\"no blank\"}}]}\n" + "data: \n" +
                 "data: not json\n" + data({{"choices", {{{"delta", Json::object()}}}}}) +
                 data({{"choices", {{{"delta", {{"content", nullptr}}}}}}}) +
                 data({{"choices", {{{"delta", {{"content", "A"}}}}, {{"delta", {{"content", "B"}}}}}}}),
             "  " + piece("") + "\r\n" + data({{"usage", {{"total_tokens", 7}}}}) +
                 data({{"usage", {{"total_tokens", 9}}}}) + piece("C"),
             "data: [DONE]\n" + piece("dropped") + "partial", " line\n" + piece("after")}));

    auto answer = chat_stream_response(host, {"Hi", std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    ASSERT_TRUE(answer) << answer.error();
    // The piece that follows [DONE] in the same chunk is lost, yet one arriving in the next chunk
    // still counts.
    EXPECT_EQ(*answer, "ACafter");
    EXPECT_EQ(payloads(kChatStreamChunkEvent), (std::vector<std::string>{"A", "", "C", "after"}));

    Json usage_report = report_body("/api/activity");
    // The null usage is passed over, 7 is the first real value, and the later 9 does not replace
    // it.
    EXPECT_EQ(usage_report, (Json{{"ai_model", "configured-model"},
                                  {"app_version", "0.1.9"},
                                  {"instance", "INSTANCE-SECRET"},
                                  {"license", "LICENSE-SECRET"},
                                  {"machine_id", std::string(64, 'a')},
                                  {"usage", {{"total_tokens", 7}}}}));
}

TEST_F(ChatStreamTest, BuildsTheRequestFromPromptHistoryImagesAndTheConfiguredBody) {
    Json configured = config();
    // The configured body is merged over the defaults: its stream false wins over the true that is
    // sent when the body sets nothing, as the next test shows.
    configured["body"] = R"({"temperature":0.2,"stream":false})";
    serve_config(configured);
    server.on("POST", "/v1/chat", event_stream({piece("ok")}));

    // An empty system prompt is still sent as a system message, whereas nullopt leaves the message
    // out. The number 5 among the images is skipped, but the number 1 in the history goes through
    // unchanged.
    ChatStreamArgs args{"Question", std::string(""), Json::array({"AAA", 5, "BBB"}),
                        R"([1,{"role":"user","content":"x"}])", std::nullopt};
    ASSERT_TRUE(chat_stream_response(host, args));
    auto chats = server.requests_to("/v1/chat");
    ASSERT_EQ(chats.size(), 1u);
    const auto& request = chats.front();
    EXPECT_EQ(request.header("Authorization"), "Bearer USER-TOKEN");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.body,
              R"({"messages":[{"content":"","role":"system"},1,{"content":"x","role":"user"},)"
              R"({"content":[{"text":"Question","type":"text"},)"
              R"({"image_url":{"url":"data:image/jpeg;base64,AAA"},"type":"image_url"},)"
              R"({"image_url":{"url":"data:image/jpeg;base64,BBB"},"type":"image_url"}],"role":"user"}],)"
              R"("model":"configured-model","stream":false,"temperature":0.2})");
}

TEST_F(ChatStreamTest, IgnoresHistoryThatIsNoArrayImagesThatAreNoTextAndBodiesThatAreNoObject) {
    Json configured = config();
    configured["body"] = "[1,2]";
    serve_config(configured);
    server.on("POST", "/v1/chat", event_stream({piece("ok")}));
    ChatStreamArgs args{"Q", std::nullopt, Json{{"url", "x"}}, R"({"role":"user"})", std::nullopt};
    ASSERT_TRUE(chat_stream_response(host, args));
    args.imageBase64 = Json("ONE");
    ASSERT_TRUE(chat_stream_response(host, args));

    auto chats = server.requests_to("/v1/chat");
    ASSERT_EQ(chats.size(), 2u);
    EXPECT_EQ(
        chats[0].body,
        R"({"messages":[{"content":[{"text":"Q","type":"text"}],"role":"user"}],"model":"configured-model","stream":true})");
    EXPECT_NE(chats[1].body.find("data:image/jpeg;base64,ONE"), std::string::npos) << chats[1].body;
}

// The caller gets only the text of the rule whose includes value occurs in the failure, while the
// report keeps the raw status and body.
TEST_F(ChatStreamTest, ARefusedRequestGivesTheRuleMessageAndReportsStatusAndBody) {
    Json configured = config();
    configured["errors"] = {{{"includes", "expired"}, {"error", "Your plan has expired."}}};
    serve_config(configured);
    store_credentials(testing::kSelectedModel);
    const std::string body = R"({"error":"expired"})";
    server.on("POST", "/v1/chat", ScriptedReply::text(401, body));

    auto answer = chat_stream_response(host, {"Hi", std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "Your plan has expired.");
    EXPECT_TRUE(host.events_named(kChatStreamCompleteEvent).empty());
    Json report = report_body("/api/error");
    EXPECT_EQ(report["endpoint"], "/api/chat");
    EXPECT_EQ(report["error_message"], "401 Unauthorized: " + body);
    EXPECT_EQ(report["provider"], "anthropic");
    EXPECT_EQ(report["model"], "claude-x");
    EXPECT_EQ(report["license_key"], "LICENSE-SECRET");
    EXPECT_EQ(report.begin().key(), "app_version");  // sorted member names
}

TEST_F(ChatStreamTest, StatusAndMemberTextsAreCandidatesToo) {
    Json configured = config();
    // Too Many does not occur in the body "rate limited"; it can only match the reason phrase of
    // 429 Too Many Requests. The second rule is matched by the message member of the later reply.
    configured["errors"] = {{{"includes", "Too Many"}, {"error", "Slow down."}},
                            {{"includes", "nested"}, {"error", "N"}}};
    serve_config(configured);
    server.on("POST", "/v1/chat", ScriptedReply::text(429, "rate limited"));
    EXPECT_EQ(chat_stream_response(host, {"Hi", {}, {}, {}, {}}).error(), "Slow down.");
    server.on("POST", "/v1/chat", ScriptedReply::text(500, R"({"message":"nested failure"})"));
    EXPECT_EQ(chat_stream_response(host, {"Hi", {}, {}, {}, {}}).error(), "N");
}

TEST_F(ChatStreamTest, ASendFailureIsMappedByTextOrAddressAndReportedWhole) {
    testing::RefusingPort refusing;
    const std::string dead = refusing.base_url();
    // Only the normalised form of the address ends in "/": the rule matches that candidate.
    Json configured = config();
    // Only the chat address is dead; the config and the error report still use the running server,
    // which is why the report can be read back.
    configured["url"] = dead;
    configured["errors"] = {{{"includes", dead + "/"}, {"error", "by address"}}};
    serve_config(configured);
    EXPECT_EQ(chat_stream_response(host, {"Hi", {}, {}, {}, {}}).error(), "by address");
    Json report = report_body("/api/error");
    EXPECT_EQ(report["error_message"].get<std::string>().rfind("error sending request for url (", 0), 0u)
        << report;
}

TEST_F(ChatStreamTest, AStreamThatBreaksOffKeepsItsPiecesButNeverCompletes) {
    ScriptedReply broken = event_stream({piece("Part")});
    // The server closes without the terminating zero-length chunk, so the client sees a truncated
    // body rather than a normal end.
    broken.drop_after_chunks = true;
    server.on("POST", "/v1/chat", broken);
    auto answer = chat_stream_response(host, {"Hi", {}, {}, {}, {}});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), kDefaultUserErrorMessage);
    EXPECT_EQ(payloads(kChatStreamChunkEvent), std::vector<std::string>{"Part"});
    EXPECT_TRUE(host.events_named(kChatStreamCompleteEvent).empty());
    EXPECT_EQ(
        report_body("/api/error")["error_message"].get<std::string>().rfind("error reading response body", 0),
        0u);
}

TEST_F(ChatStreamTest, AnAnswerWithoutPiecesCompletesEmptyWithoutAUsageReport) {
    server.on("POST", "/v1/chat", event_stream({"data: [DONE]\n"}));
    auto answer = chat_stream_response(host, {"Hi", {}, {}, {}, {}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, "");
    EXPECT_EQ(payloads(kChatStreamCompleteEvent), std::vector<std::string>{""});
    // Without this wait an empty list would prove nothing, since a report could still be on its
    // way.
    host.wait_for_background_tasks();
    EXPECT_TRUE(server.requests_to("/api/activity").empty());
}

// Each step repairs the previous failure to expose the next check: credentials first, then the
// environment variable, then the config request.
TEST_F(ChatStreamTest, CredentialErrorsComeBeforeTheEnvironmentAndConfigErrorsAreNotReported) {
    ::unsetenv("APP_ENDPOINT");
    std::filesystem::remove(host.data_directory / "secure_storage.json");
    auto answer = chat_stream_response(host, {"Hi", {}, {}, {}, {}});
    EXPECT_EQ(answer.error(), "No stored credentials found. Please set up your license key first.");
    store_credentials();
    EXPECT_EQ(chat_stream_response(host, {"Hi", {}, {}, {}, {}}).error(),
              "APP_ENDPOINT environment variable not set. Please ensure it's set during the build process.");
    ::setenv("APP_ENDPOINT", server.base_url().c_str(), 1);
    server.on("GET", "/api/response", ScriptedReply::text(503, R"({"error":"Maintenance"})"));
    EXPECT_EQ(chat_stream_response(host, {"Hi", {}, {}, {}, {}}).error(),
              "Server error (503 Service Unavailable): Maintenance");
    // The count is still zero after three failed calls, so none of them started a report.
    EXPECT_EQ(host.spawned_tasks(), 0u);
}

TEST_F(ChatStreamTest, ReportsNeverDelayTheAnswer) {
    // The service holds the error report until the answer is back. An answer that waited for the report
    // could only come once the report had given up (after the idle limit), with its task over.
    host.timeouts.idle = std::chrono::seconds(10);
    std::promise<void> answered;
    server.on("POST", "/api/error", [held = answered.get_future().share()](const testing::RecordedRequest&) {
        held.wait();
        return ScriptedReply::text(200, "{}");
    });
    server.on("POST", "/v1/chat", ScriptedReply::text(500, "down"));
    auto answer = chat_stream_response(host, {"Hi", {}, {}, {}, {}});
    // Read before set_value releases the report; afterwards the task could finish at once and the
    // count would no longer tell anything.
    std::size_t reports_over_before_answer = host.finished_tasks();
    answered.set_value();
    EXPECT_FALSE(answer);
    EXPECT_EQ(host.spawned_tasks(), 1u);
    EXPECT_EQ(reports_over_before_answer, 0u);
}

TEST_F(ChatStreamTest, RequestIdsKeepOverlappingStreamsApart) {
    // The handler runs on a separate server thread for each connection and picks its pieces from
    // the request body. The 30 ms pauses stretch both streams so that they can overlap.
    server.on("POST", "/v1/chat", [](const testing::RecordedRequest& request) {
        std::string who = request.body.find("first") != std::string::npos ? "1" : "2";
        ScriptedReply reply = event_stream({piece(who + "a"), piece(who + "b"), piece(who + "c")});
        reply.pause_between = std::chrono::milliseconds(30);
        return reply;
    });
    auto first = std::async(std::launch::async, [&] {
        return chat_stream_response(host, {"first", {}, {}, {}, std::string("req_1")});
    });
    auto second = std::async(std::launch::async, [&] {
        return chat_stream_response(host, {"second", {}, {}, {}, std::string("req-2")});
    });
    EXPECT_EQ(first.get().value(), "1a1b1c");
    EXPECT_EQ(second.get().value(), "2a2b2c");
    EXPECT_EQ(payloads("chat_stream_chunk:req_1"), (std::vector<std::string>{"1a", "1b", "1c"}));
    EXPECT_EQ(payloads("chat_stream_chunk:req-2"), (std::vector<std::string>{"2a", "2b", "2c"}));
    EXPECT_EQ(payloads("chat_stream_complete:req_1"), std::vector<std::string>{"1a1b1c"});
    // With an id the events carry the name and the id joined by a colon, so the plain event name
    // must stay silent.
    EXPECT_TRUE(host.events_named(kChatStreamChunkEvent).empty());

    for (std::string bad :
         {std::string(), std::string("has space"), std::string("ä"), std::string(65, 'x')}) {
        auto refused = chat_stream_response(host, {"x", {}, {}, {}, bad});
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().rfind("invalid args `requestId` for command `chat_stream_response`: ", 0),
                  0u);
    }
}

// The leading :: is required because testing alone would resolve to talvero::testing in this
// namespace.
TEST_F(ChatStreamTest, NoSecretReachesTheErrorStream) {
    ::testing::internal::CaptureStderr();
    server.on("POST", "/v1/chat", ScriptedReply::text(500, "down"));
    (void)chat_stream_response(host, {"Hi", {}, {}, {}, {}});
    // The report task may print too, so it must finish before the capture ends.
    host.wait_for_background_tasks();
    std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("LICENSE-SECRET"), std::string::npos);
    EXPECT_EQ(printed.find("INSTANCE-SECRET"), std::string::npos);
    EXPECT_EQ(printed.find("ACCESS-TOKEN"), std::string::npos);
}

}  // namespace
}  // namespace talvero::api
