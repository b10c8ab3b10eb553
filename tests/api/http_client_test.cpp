/*
 * Drives HttpClient over real loopback connections and compares what was sent with what came back.
 * A typical test scripts a reply, sends a request, and then checks the response or the server's
 * recorded requests. Two kinds of failure are kept apart: a request that could not be sent gives
 * an error instead of a response, while a body that breaks off gives a response that carries
 * body_error. The last tests cover status texts and URL normalization and need no server.
 */
#include "api/http_client.hpp"

#include <gtest/gtest.h>

#include "api/fake_http_server.hpp"
#include "api/http_status.hpp"

namespace talvero::api {
namespace {

using testing::FakeHttpServer;
using testing::ScriptedReply;

// The body stays optional so that a test can send a request without one, which is not the same as
// giving an empty text. Form fields are left for the test to fill in.
HttpRequest make_request(HttpMethod method, std::string url, std::vector<HttpHeader> headers = {},
                         std::optional<std::string> body = std::nullopt) {
    HttpRequest request;
    request.method = method;
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.body = std::move(body);
    return request;
}

TEST(HttpClient, SendsHeadersInTheGivenOrderAndKeepsEmptyValues) {
    FakeHttpServer server;
    server.on("GET", "/api/response", ScriptedReply::text(200, "{}"));
    HttpClient client;
    HttpRequest request = make_request(HttpMethod::Get, server.base_url() + "/api/response",
                                       {{"Content-Type", "application/json"},
                                        {"Authorization", "Bearer t"},
                                        {"license_key", ""},
                                        {"instance", "i-1"}});
    auto response = client.send(request);
    ASSERT_TRUE(response) << response.error();
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, "{}");

    auto received = server.requests().at(0);
    std::vector<std::string> ours;
    for (const auto& name : received.header_names()) {
        if (name != "Host" && name != "Accept") ours.push_back(name);
    }
    EXPECT_EQ(ours, (std::vector<std::string>{"Content-Type", "Authorization", "license_key", "instance"}));
    // An absent header would give none, which is not equal to "". So this proves the header was
    // sent with an empty value and not dropped.
    EXPECT_EQ(received.header("license_key"), "");
    EXPECT_EQ(received.method, "GET");
}

TEST(HttpClient, PostWithoutBodySendsAnEmptyOneAndPostWithBodySendsItUnchanged) {
    FakeHttpServer server;
    server.on("POST", "/p", ScriptedReply::text(200, "ok", "text/plain"));
    HttpClient client;
    ASSERT_TRUE(client.send(make_request(HttpMethod::Post, server.base_url() + "/p", {})));
    // The length is given because the literal contains a NUL; without it the string would end
    // after "a".
    std::string binary("a\0b", 3);
    ASSERT_TRUE(client.send(make_request(HttpMethod::Post, server.base_url() + "/p", {}, binary)));
    auto received = server.requests();
    // A POST without a body still has to state its length, so that the server knows not to wait
    // for one.
    EXPECT_EQ(received.at(0).header("Content-Length"), "0");
    EXPECT_EQ(received.at(1).body, binary);
}

TEST(HttpClient, RefusesHeaderValuesWithLineBreaksOrNulBeforeSending) {
    FakeHttpServer server;
    HttpClient client;
    // Covers CRLF, a bare LF and a NUL. The last string needs its explicit length, or it would be
    // the harmless "a".
    for (std::string bad : {std::string("a\r\nX-Injected: 1"), std::string("a\nb"), std::string("a\0b", 3)}) {
        auto response =
            client.send(make_request(HttpMethod::Get, server.base_url() + "/", {{"license_key", bad}}));
        ASSERT_FALSE(response);
        // The message names the header but not its value, which may be a secret.
        EXPECT_EQ(response.error(), "Invalid header value for license_key");
    }
    // Checked after the loop, so it holds for all three values: the refusal comes before anything
    // is sent.
    EXPECT_TRUE(server.requests().empty());
}

TEST(HttpClient, ConnectionFailureNamesTheUrl) {
    HttpClient client;
    testing::RefusingPort refusing;
    const std::string url = refusing.base_url() + "/api/response";
    auto response = client.send(make_request(HttpMethod::Get, url, {}));
    ASSERT_FALSE(response);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The reason after the colon depends on the system and is left open.
    EXPECT_EQ(response.error().rfind("error sending request for url (" + url + "): ", 0), 0u)
        << response.error();
}

TEST(HttpClient, RefusesAddressesThatAreNotWebAddresses) {
    HttpClient client;
    // A local file, a text that is no URL and another protocol are refused in the same form as a
    // failed connection, so a caller has one kind of send error to handle.
    for (std::string url : {"file:///etc/passwd", "not a url", "ftp://127.0.0.1/x"}) {
        auto response = client.send(make_request(HttpMethod::Get, url, {}));
        ASSERT_FALSE(response) << url;
        EXPECT_EQ(response.error().rfind("error sending request for url (" + url + "): ", 0), 0u);
    }
}

TEST(HttpClient, StreamsSuccessfulBodiesChunkByChunkAndCollectsOtherStatuses) {
    FakeHttpServer server;
    ScriptedReply stream;
    stream.chunks = {"one", "two", "three"};
    server.on("POST", "/ok", stream);
    // Same chunks under another status, so the two halves of the test differ only in whether the
    // request succeeded.
    ScriptedReply refused = stream;
    refused.status = 429;
    server.on("POST", "/refused", refused);

    HttpClient client;
    std::vector<std::string> pieces;
    // Each piece is copied into a string of its own, because a string_view does not keep the
    // received bytes alive after the call.
    auto sink = [&pieces](std::string_view chunk) { pieces.emplace_back(chunk); };
    auto ok = client.send(make_request(HttpMethod::Post, server.base_url() + "/ok", {}), sink);
    ASSERT_TRUE(ok);
    EXPECT_EQ(pieces, (std::vector<std::string>{"one", "two", "three"}));
    // With a sink, a successful body goes only to the sink and is not collected a second time.
    EXPECT_EQ(ok->body, "");

    pieces.clear();
    auto refusal = client.send(make_request(HttpMethod::Post, server.base_url() + "/refused", {}), sink);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->status, 429);
    // For an error status the sink is bypassed and the chunks are joined, so the caller can read
    // the error text as a whole and never mistakes it for streamed content.
    EXPECT_EQ(refusal->body, "onetwothree");
    EXPECT_TRUE(pieces.empty());
}

TEST(HttpClient, ABodyThatBreaksOffIsABodyErrorNotASendError) {
    FakeHttpServer server;
    ScriptedReply broken;
    broken.chunks = {"partial"};
    broken.drop_after_chunks = true;
    server.on("GET", "/broken", broken);
    HttpClient client;
    auto response = client.send(make_request(HttpMethod::Get, server.base_url() + "/broken", {}));
    // The status had arrived before the connection dropped, so there is a response. The failure
    // sits in body_error, and the part received so far is kept.
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    ASSERT_TRUE(response->body_error);
    EXPECT_EQ(response->body_error->rfind("error reading response body: ", 0), 0u);
    EXPECT_EQ(response->body, "partial");
}

TEST(HttpClient, AReplyThatFallsSilentFailsAfterTheIdleLimit) {
    FakeHttpServer server;
    ScriptedReply silent;
    silent.chunks = {"first"};
    silent.hang_after_chunks = true;
    server.on("GET", "/silent", silent);
    // The second value is the idle limit, and its 1 s shows up again in the expected message. The
    // server stays silent until it is destroyed, which happens only after send returns, so without
    // this limit the test would hang.
    HttpClient client(HttpTimeouts{std::chrono::seconds(5), std::chrono::seconds(1)});
    std::string received;
    auto response = client.send(make_request(HttpMethod::Get, server.base_url() + "/silent", {}),
                                [&received](std::string_view chunk) { received.append(chunk); });
    ASSERT_TRUE(response);
    // What arrived before the silence was already delivered to the sink; the timeout does not take
    // it back.
    EXPECT_EQ(received, "first");
    ASSERT_TRUE(response->body_error.has_value());
    EXPECT_EQ(*response->body_error,
              "error reading response body: operation timed out: nothing received for 1 s");
}

TEST(HttpClient, SendsMultipartFormsInOrder) {
    FakeHttpServer server;
    server.on("POST", "/upload", ScriptedReply::text(200, "done", "text/plain"));
    HttpClient client;
    HttpRequest request =
        make_request(HttpMethod::Post, server.base_url() + "/upload", {{"Authorization", "Bearer x"}});
    // The order is name, data, file name, content type; a plain form field leaves the last two
    // empty. The data contains a NUL, hence the explicit length of 6.
    request.form = {{"file", std::string("RIFF\0\1", 6), "audio.wav", "audio/wav"},
                    {"model", "whisper", "", ""}};
    ASSERT_TRUE(client.send(request));
    auto fields = testing::parse_multipart(server.requests().at(0));
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].name, "file");
    EXPECT_EQ(fields[0].file_name, "audio.wav");
    EXPECT_EQ(fields[0].content_type, "audio/wav");
    EXPECT_EQ(fields[0].data, std::string("RIFF\0\1", 6));
    EXPECT_EQ(fields[1].name, "model");
    EXPECT_EQ(fields[1].data, "whisper");
}

TEST(HttpStatus, WritesCodeAndStandardReasonPhrase) {
    EXPECT_EQ(status_text(503), "503 Service Unavailable");
    EXPECT_EQ(status_text(429), "429 Too Many Requests");
    EXPECT_EQ(status_text(401), "401 Unauthorized");
    // 599 has no standard phrase, so the number stands alone, without a trailing space.
    EXPECT_EQ(status_text(599), "599");
}

TEST(NormalizedUrl, OnlyAbsoluteUrlsHaveAWrittenForm) {
    // The scheme is put in lower case and an empty path becomes "/". A text without a scheme gives
    // none rather than a guess.
    EXPECT_EQ(normalized_absolute_url("HTTPS://example.com"), "https://example.com/");
    EXPECT_EQ(normalized_absolute_url("/relative/path"), std::nullopt);
    EXPECT_EQ(normalized_absolute_url(""), std::nullopt);
}

}  // namespace
}  // namespace talvero::api
