/*
 * Checks decode_audio_base64 on its own and then transcribe_audio against a scripted HTTP server,
 * looking at both the returned result and the requests the server received. A fixture test serves
 * a configuration with a user_audio section, scripts the replies of the two speech endpoints and
 * then makes the call. Failure reports are posted to /api/error by background tasks, so a test
 * waits for those tasks before it reads that path.
 */
#include "api/transcription.hpp"

#include <gtest/gtest.h>

#include "api/hosted_fixture.hpp"
#include "common/json_write.hpp"
#include "common/strict_json.hpp"

namespace talvero::api {
namespace {

using testing::ScriptedReply;

const std::string kAudioBase64 = "UklGRgABAgM=";  // "RIFF" and four bytes
// The explicit length of 8 keeps the zero byte after RIFF; built from the literal alone, the
// string would stop at four bytes.
const std::string kAudioBytes = std::string("RIFF\x00\x01\x02\x03", 8);

TEST(DecodeAudioBase64, AcceptsPlainAndDataUrlFormsStrictly) {
    // Whitespace around the whole text is dropped before decoding.
    auto plain = decode_audio_base64("  " + kAudioBase64 + "\n");
    ASSERT_TRUE(plain);
    EXPECT_EQ(std::string(plain->begin(), plain->end()), kAudioBytes);
    EXPECT_EQ(decode_audio_base64("data:audio/wav;base64," + kAudioBase64).value(), plain.value());
    EXPECT_TRUE(decode_audio_base64("")->empty());
    // Missing padding, a space inside the text and a data URL with a space after its comma are
    // refused, not repaired.
    for (std::string bad :
         {std::string("UklGRgABAgM"), std::string("UklG RgABAgM="), std::string("data:x, UklGRgABAgM=")}) {
        auto refused = decode_audio_base64(bad);
        ASSERT_FALSE(refused) << bad;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that leaves the decoder's own wording open.
        EXPECT_EQ(refused.error().rfind("Failed to decode audio data: ", 0), 0u);
    }
}

class TranscriptionTest : public testing::HostedFixture {
protected:
    void SetUp() override {
        HostedFixture::SetUp();
        // The report endpoint answers in each test, so an unexpected report is still recorded and
        // can be asserted on.
        server.on("POST", "/api/error", ScriptedReply::text(200, "{}"));
    }
    void serve_audio_config(const Json& user_audio) {
        // Replaces the whole user_audio section; a second call within a test changes what later
        // transcriptions read.
        Json configured = config();
        configured["user_audio"] = user_audio;
        serve_config(configured);
    }
    // The two services differ in path and token, so a recorded request shows whose settings were
    // used. No fallback_model is set here.
    Json audio_config() const {
        return Json{{"url", server.base_url() + "/stt"},
                    {"model", "whisper-1"},
                    {"user_token", "STT-TOKEN"},
                    {"fallback_url", server.base_url() + "/stt-fallback"},
                    {"fallback_user_token", "FALLBACK-TOKEN"}};
    }
};

TEST_F(TranscriptionTest, SendsTheAudioAsAFormWithModelAndTrimmedExtraFields) {
    Json audio = audio_config();
    // Only the first entry has a name left after trimming. Its name is sent trimmed, its value
    // keeps its spaces, and the two blank names are dropped, which leaves three form fields.
    audio["headers"] = {{{"key", " language "}, {"value", " en "}},
                        {{"key", ""}, {"value", "x"}},
                        {{"key", "  "}, {"value", "y"}}};
    serve_audio_config(audio);
    server.on("POST", "/stt", ScriptedReply::text(200, R"({"text":"Hello"})"));

    auto result = transcribe_audio(host, {kAudioBase64});
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(to_json_text(write_record(*result)),
              R"({"success":true,"transcription":"Hello","error":null})");

    auto request = server.requests_to("/stt").at(0);
    EXPECT_EQ(request.header("Authorization"), "Bearer STT-TOKEN");
    // The configured "headers" become form fields and must not appear as HTTP headers.
    EXPECT_FALSE(request.header("language"));
    auto fields = testing::parse_multipart(request);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].name, "file");
    EXPECT_EQ(fields[0].file_name, "audio.wav");
    EXPECT_EQ(fields[0].content_type, "audio/wav");
    EXPECT_EQ(fields[0].data, kAudioBytes);
    EXPECT_EQ(fields[1].name, "model");
    EXPECT_EQ(fields[1].data, "whisper-1");
    EXPECT_EQ(fields[2].name, "language");
    EXPECT_EQ(fields[2].data, " en ");
}

TEST_F(TranscriptionTest, ReadsTheTextFromTheReplyInTheOrderTextTranscriptionResult) {
    serve_audio_config(audio_config());
    // A value that is not a string is passed over, so a numeric text yields to transcription. With
    // no usable key the JSON is returned in compact form, "[1, 2]" as "[1,2]", and a body that is
    // not JSON comes back unchanged, spaces included.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"text":"Hello","result":"no"})", "Hello"},
        {R"({"text":5,"transcription":"T"})", "T"},
        {R"({"result":"Hi"})", "Hi"},
        {R"({"text":5})", R"({"text":5})"},
        {" hello ", " hello "},
        {"[1, 2]", "[1,2]"},
    };
    for (const auto& [body, expected] : cases) {
        // The text/plain type shows that JSON is recognised from the body and not from the content
        // type.
        server.on("POST", "/stt", ScriptedReply::text(200, body, "text/plain"));
        auto result = transcribe_audio(host, {kAudioBase64});
        ASSERT_TRUE(result) << body;
        EXPECT_EQ(result->transcription, expected) << body;
    }
}

TEST_F(TranscriptionTest, FallsBackOnceWithItsOwnTokenAndModel) {
    Json audio = audio_config();
    audio["fallback_model"] = "fallback-model";
    serve_audio_config(audio);
    // A blank body counts as a failure even with status 200, which triggers the fallback.
    server.on("POST", "/stt", ScriptedReply::text(200, "   "));
    server.on("POST", "/stt-fallback", ScriptedReply::text(200, R"({"text":"From fallback"})"));
    auto result = transcribe_audio(host, {kAudioBase64});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->transcription, "From fallback");
    auto fallback = server.requests_to("/stt-fallback").at(0);
    EXPECT_EQ(fallback.header("Authorization"), "Bearer FALLBACK-TOKEN");
    EXPECT_EQ(testing::parse_multipart(fallback).at(1).data, "fallback-model");
    // An empty report list means something only once the background tasks are done.
    host.wait_for_background_tasks();
    EXPECT_TRUE(server.requests_to("/api/error").empty());

    audio.erase("fallback_model");
    serve_audio_config(audio);
    ASSERT_TRUE(transcribe_audio(host, {kAudioBase64}));
    // Index 1 is the second fallback request, as the first stays recorded; without a
    // fallback_model it carries the primary's model.
    EXPECT_EQ(testing::parse_multipart(server.requests_to("/stt-fallback").at(1)).at(1).data, "whisper-1");
}

TEST_F(TranscriptionTest, BothFailingAreReportedAndAnsweredShortly) {
    serve_audio_config(audio_config());
    server.on("POST", "/stt", ScriptedReply::text(503, "busy"));
    server.on("POST", "/stt-fallback", ScriptedReply::text(200, ""));
    auto result = transcribe_audio(host, {kAudioBase64});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Transcription failed. Please try again.");
    host.wait_for_background_tasks();
    // The caller gets one short sentence, while the report joins both reasons.
    Json report = Json::parse(server.requests_to("/api/error").at(0).body);
    EXPECT_EQ(report["endpoint"], "/api/transcribe");
    EXPECT_EQ(report["error_message"],
              "Primary: Transcription request returned 503 Service Unavailable with body: busy | Fallback: "
              "Transcription response was empty");
}

TEST_F(TranscriptionTest, AFallbackWithoutTokenIsNotTried) {
    Json audio = audio_config();
    // The fallback URL stays in place, so this shows that a URL without a token does not count as
    // configured.
    audio.erase("fallback_user_token");
    testing::RefusingPort refusing;
    audio["url"] = refusing.base_url() + "/stt";
    serve_audio_config(audio);
    EXPECT_FALSE(transcribe_audio(host, {kAudioBase64}));
    host.wait_for_background_tasks();
    EXPECT_TRUE(server.requests_to("/stt-fallback").empty());
    std::string reported = Json::parse(server.requests_to("/api/error").at(0).body)["error_message"];
    EXPECT_EQ(
        reported.rfind("Primary: Transcription request failed to send: error sending request for url (", 0),
        0u);
    EXPECT_TRUE(reported.ends_with(" | Fallback: fallback not configured")) << reported;
}

TEST_F(TranscriptionTest, ConfigurationAndAudioFaultsEndWithoutAReport) {
    serve_config(config());
    EXPECT_EQ(transcribe_audio(host, {kAudioBase64}).error(),
              "Audio transcription is not configured for this workspace. Please contact support.");
    serve_audio_config(audio_config());
    // Three characters do not fill a Base64 group of four, so decoding fails before anything is
    // sent.
    EXPECT_EQ(transcribe_audio(host, {"abc"}).error().rfind("Failed to decode audio data: ", 0), 0u);
    // No task was ever spawned, so there is no report to wait for.
    EXPECT_EQ(host.spawned_tasks(), 0u);
}

}  // namespace
}  // namespace talvero::api
