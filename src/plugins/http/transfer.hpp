#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <curl/curl.h>

#include "common/result.hpp"
#include "framework/task_scope.hpp"
#include "plugins/http/address_class.hpp"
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
// A redirect may lead to a loopback, private or link-local address only when the request's first address
// was of that same class: a page on the internet cannot send the request into the user's own network, while
// an address the user gave in that network keeps working. The check is made on each address curl is about
// to connect to, after name resolution, so a name that resolves inward is caught as well; a crossing hop is
// refused before its socket exists.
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
    void run();
    static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self);
    static int on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static curl_socket_t open_socket(void* self, curlsocktype purpose, curl_sockaddr* address);
    void take_header_line(std::string_view line);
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
    void* handle_ = nullptr;  // the CURL handle while the transfer runs, for its callbacks
    // Touched only by curl's callbacks on the transfer's thread: the redirects followed so far, the class of
    // the address the first response came from, and why a hop was refused.
    std::uint32_t hops_ = 0;
    AddressClass first_class_ = AddressClass::internet;
    std::optional<std::string> refused_hop_;
    std::thread thread_;
};

}  // namespace talvero::plugins::http
