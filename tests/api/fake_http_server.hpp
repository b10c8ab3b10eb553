#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace talvero::testing {

struct RecordedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;  // in the order they arrived
    std::string body;

    std::string path() const;  // the target without its query
    // The first value of a header (names compared without case), or none.
    std::optional<std::string> header(const std::string& name) const;
    // The names of the headers, in arrival order.
    std::vector<std::string> header_names() const;
};

struct MultipartField {
    std::string name;
    std::string file_name;
    std::string content_type;
    std::string data;
};

// The fields of a multipart/form-data body, in order.
std::vector<MultipartField> parse_multipart(const RecordedRequest& request);

// What the server answers. The body goes out with chunked transfer encoding, one HTTP chunk per element of
// `chunks`, so the client reads them as separate pieces; a pause between them keeps them apart in time too.
struct ScriptedReply {
    int status = 200;
    std::string content_type = "application/json";
    std::vector<std::string> chunks;
    std::chrono::milliseconds pause_between{0};
    bool drop_after_chunks = false;  // close the connection without ending the body
    bool hang_after_chunks = false;  // keep the connection open and silent until the server stops
    std::function<void(std::size_t)> before_chunk;  // called with each chunk's index just before it is sent

    static ScriptedReply text(int status, std::string body, std::string content_type = "application/json");
};

// A loopback HTTP/1.1 server on a raw socket: it records every request exactly as sent (header order
// included) and answers with a scripted reply per method and path, 404 for anything else.
class FakeHttpServer {
public:
    using Handler = std::function<ScriptedReply(const RecordedRequest&)>;

    FakeHttpServer();
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    void on(const std::string& method, const std::string& path, Handler handler);
    void on(const std::string& method, const std::string& path, ScriptedReply reply);

    std::string base_url() const;  // "http://127.0.0.1:<port>", no trailing slash
    int port() const { return port_; }

    std::vector<RecordedRequest> requests() const;
    // The requests to one path (query left out), in arrival order. Detached reports arrive whenever their
    // thread gets to send, so a test asks for the path it means rather than for the latest request.
    std::vector<RecordedRequest> requests_to(const std::string& path) const;
    // Waits until at least `count` requests have arrived; false on timeout.
    bool wait_for_requests(std::size_t count,
                           std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    void accept_loop();
    void serve(int client);
    void answer(int client, const RecordedRequest& request);
    void sleep_unless_stopping(std::chrono::milliseconds duration);

    int listener_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::map<std::pair<std::string, std::string>, Handler> routes_;
    std::vector<RecordedRequest> requests_;
    std::vector<int> open_clients_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

// A loopback address that refuses every connection. The port stays bound (never listening) while this
// lives, so no other server, in this process or a parallel one, can take it over and answer in its place,
// as a just-closed server's port could be.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::string base_url() const;  // "http://127.0.0.1:<port>", no trailing slash

private:
    int socket_ = -1;
    int port_ = 0;
};

}  // namespace talvero::testing
