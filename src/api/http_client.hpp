#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace talvero::api {

struct HttpHeader {
    std::string name;
    std::string value;
};

// One field of a multipart/form-data body; a part with a file name is sent as a file.
struct FormPart {
    std::string name;
    std::string data;
    std::string file_name;
    std::string content_type;
};

enum class HttpMethod { Get, Post };

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<HttpHeader> headers;  // sent in this order, after the client's own
    std::optional<std::string> body;  // a POST without one sends an empty body
    std::vector<FormPart> form;       // sent as multipart/form-data when not empty
};

struct HttpResponse {
    long status = 0;
    std::string body;
    // The client's description when the body broke off while being read; the body then holds what came.
    std::optional<std::string> body_error;
};

// Receives a successful reply's body as it arrives, one network read at a time.
using BodyChunkSink = std::function<void(std::string_view)>;

struct HttpTimeouts {
    std::chrono::milliseconds connect{30'000};
    // A reply (or its wait) that sends nothing for this long fails; a live stream that keeps sending never
    // does.
    std::chrono::milliseconds idle{120'000};
};

// A libcurl easy handle: one per request, or shared by requests made one after the other.
// Failures to send come back as the error text "error sending request for url (<url>): <cause>", which the
// hosted commands either keep whole or cut before " for url (".
class HttpClient {
public:
    explicit HttpClient(HttpTimeouts timeouts = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Sends the request and reads the whole reply. With a sink, a 2xx body goes to the sink instead of the
    // response; other statuses are always collected into the response.
    Result<HttpResponse> send(const HttpRequest& request, const BodyChunkSink& on_success_chunk = {});

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    HttpTimeouts timeouts_;
};

// The URL in curl's normalised written form, or none when the text is not an absolute URL.
std::optional<std::string> normalized_absolute_url(const std::string& url);

}  // namespace talvero::api
