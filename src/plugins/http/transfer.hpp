#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>

#include "common/result.hpp"
#include "framework/task_scope.hpp"
#include "plugins/http/connection_check.hpp"
#include "plugins/http/fetch_request.hpp"

namespace talvero::plugins::http {

constexpr std::string_view kRequestCancelled = "Request cancelled";

// The status line and headers of the final response (after redirects and informational responses).
struct ResponseHead {
    std::uint16_t status = 0;
    std::string status_text;
    // The URL the response came from, after redirects.
    std::string url;
    HeaderList headers;
};

// One HTTP request with a streamed response body, carried out by libcurl on a thread of its own. The body
// arrives in chunks as the server sends them; the transfer pauses while more than a bounded amount waits
// unread. Cancelling at any point ends it, and every wait then fails with "Request cancelled". Waits are
// those of a task, so an aborted task stops waiting.
//
// Redirects are followed here one at a time rather than by curl, so that each hop is checked before it is
// requested. A redirect may lead to a loopback, private or link-local address only when the request's own
// host was of that same class: a page on the internet cannot send the request into the user's own network,
// while an address the user gave in that network keeps working. Each hop's host (an international name in
// the xn-- form curl uses) is resolved and classed first, so a crossing hop is refused before any
// connection; then each direct connection is classed again as curl makes it, so a name that changes its
// answer in between gets no further. Classes are those of the hosts in the URLs, also when a proxy from the
// environment carries the request. Behind a proxy a hop whose name does not resolve on this machine is left
// to the proxy (a required proxy often stands in for the name service); an address written in the URL is
// always classed. Headers that carry credentials go only to the first request's origin.
class Transfer {
public:
    explicit Transfer(FetchRequest request);
    // Cancels the transfer if it still runs and waits for its thread.
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Sends the request (once), unless it was cancelled before.
    void start();
    // Waits for the response head; fails with curl's description of a failure, or when cancelled.
    Result<ResponseHead> head(const framework::TaskScope& scope);
    // Waits for the next piece of the body (at most `limit` bytes); no value once the body is complete.
    Result<std::optional<std::string>> read(const framework::TaskScope& scope, std::size_t limit);
    // Whether the whole body arrived and has been read.
    bool drained();
    void cancel();

private:
    struct Hop;
    struct Redirect {
        long status = 0;
        std::string location;
    };

    void run();
    // Sends the request and follows its redirects; fails with why (a failure a cancel caused is not told).
    Result<void> walk();
    // One request of the walk: the redirect it answered, or none once the final response is in.
    Result<std::optional<Redirect>> send(const Hop& hop, const std::string& proxy,
                                         const std::vector<std::string>& addresses,
                                         ConnectionCheck& connections);
    static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self);
    static int on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    // False at the end of a redirect to follow, which ends that request.
    bool take_header_line(std::string_view line);
    // Makes the response read so far the answer (with the mutex held); later calls change nothing.
    void publish_head();

    FetchRequest request_;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    bool started_ = false;
    bool cancelled_ = false;
    bool finished_ = false;
    std::optional<std::string> failure_;
    std::optional<ResponseHead> head_;
    // The response being read in: a redirect or an informational response is dropped at its end.
    ResponseHead incoming_;
    std::deque<std::string> body_;
    std::size_t buffered_ = 0;
    void* handle_ = nullptr;  // the CURL handle of the request being sent, for its callbacks
    // The redirect the request being sent answered, when it is one to follow.
    std::optional<Redirect> redirect_;
    std::thread thread_;
};

}  // namespace talvero::plugins::http
