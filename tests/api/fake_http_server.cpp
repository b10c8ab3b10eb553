/*
 * Runs a scripted HTTP/1.1 server on a loopback port and records what clients send. One thread
 * accepts connections and starts a worker for each; the worker reads a single request, stores it,
 * looks up the handler by method and path, and writes the reply as a chunked body before closing.
 * The mutex guards routes, recorded requests, open clients and the stopping flag, and the
 * condition variable wakes tests waiting for requests as well as workers that pause or hang. A
 * second class holds a bound port that does not listen, for connection failures.
 */
#include "api/fake_http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace talvero::testing {

namespace {

std::string lower(std::string text) {
    // tolower needs a value in the unsigned char range; a negative char would be undefined
    // behaviour.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string trim(const std::string& text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// send may take only part of the data, so the loop continues from the bytes already sent.
// MSG_NOSIGNAL turns a closed peer into a failed send instead of a SIGPIPE that would end the test
// process.
bool write_all(int socket, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::string reason_for(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 401:
            return "Unauthorized";
        case 404:
            return "Not Found";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

std::string hex(std::size_t value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%zx", value);
    return buffer;
}

// Reads one request; false when the peer closed or sent something this server does not understand.
bool read_request(int client, RecordedRequest& request) {
    std::string data;
    char buffer[65536];
    std::size_t head_end;
    // The head may arrive in several reads, and the last of them may already contain body bytes,
    // which are kept in rest below.
    while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    std::string head = data.substr(0, head_end);
    std::string rest = data.substr(head_end + 4);

    std::size_t line_end = head.find("\r\n");
    std::string request_line = head.substr(0, line_end);
    auto first_space = request_line.find(' ');
    auto second_space = request_line.find(' ', first_space + 1);
    request.method = request_line.substr(0, first_space);
    // For GET /a?b=1 HTTP/1.1 the spaces are at 3 and 10, so the target is the 6 characters
    // /a?b=1.
    request.target = request_line.substr(first_space + 1, second_space - first_space - 1);

    std::size_t position = line_end == std::string::npos ? head.size() : line_end + 2;
    while (position < head.size()) {
        std::size_t end = head.find("\r\n", position);
        if (end == std::string::npos) end = head.size();
        std::string line = head.substr(position, end - position);
        auto colon = line.find(':');
        if (colon != std::string::npos) {
            request.headers.emplace_back(line.substr(0, colon), trim(line.substr(colon + 1)));
        }
        position = end + 2;
    }

    // Without a Content-Length the body is taken as empty; otherwise reading goes on only for the
    // bytes that did not come with the head.
    std::size_t length = 0;
    if (auto value = request.header("Content-Length")) length = std::stoul(*value);
    while (rest.size() < length) {
        ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        rest.append(buffer, static_cast<std::size_t>(n));
    }
    request.body = rest.substr(0, length);
    return true;
}

// Binds the socket to a port of the kernel's choosing on 127.0.0.1; the port, or 0 on failure.
int bind_to_loopback(int socket) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return 0;
    }
    return ntohs(address.sin_port);
}

std::string loopback_url(int port) { return "http://127.0.0.1:" + std::to_string(port); }

}  // namespace

// Without a ? find returns npos, and substr then keeps the whole target.
std::string RecordedRequest::path() const { return target.substr(0, target.find('?')); }

std::optional<std::string> RecordedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (lower(key) == lower(name)) return value;
    }
    return std::nullopt;
}

std::vector<std::string> RecordedRequest::header_names() const {
    std::vector<std::string> names;
    for (const auto& entry : headers) names.push_back(entry.first);
    return names;
}

// Walks from delimiter to delimiter and returns the parts found so far when the closing one, or a
// malformed part, is reached. A boundary=XY gives the delimiter --XY, and --XY-- ends the list.
// Without a boundary the result is empty.
std::vector<MultipartField> parse_multipart(const RecordedRequest& request) {
    std::vector<MultipartField> fields;
    std::string type = request.header("Content-Type").value_or("");
    auto at = type.find("boundary=");
    if (at == std::string::npos) return fields;
    std::string delimiter = "--" + type.substr(at + 9);
    const std::string& body = request.body;
    std::size_t position = body.find(delimiter);
    while (position != std::string::npos) {
        position += delimiter.size();
        if (body.compare(position, 2, "--") == 0) break;
        position += 2;  // CRLF after the delimiter
        std::size_t head_end = body.find("\r\n\r\n", position);
        // A find that starts at npos returns npos, so both results can be checked together on the
        // next line.
        std::size_t next = body.find("\r\n" + delimiter, head_end);
        if (head_end == std::string::npos || next == std::string::npos) break;
        MultipartField field;
        std::string head = body.substr(position, head_end - position);
        auto value_of = [&head](const std::string& key) {
            auto start = head.find(key + "=\"");
            if (start == std::string::npos) return std::string();
            start += key.size() + 2;
            return head.substr(start, head.find('"', start) - start);
        };
        field.name = value_of("name");
        field.file_name = value_of("filename");
        auto type_at = lower(head).find("content-type:");
        if (type_at != std::string::npos) {
            auto end = head.find("\r\n", type_at);
            field.content_type =
                trim(head.substr(type_at + 13, end == std::string::npos ? end : end - type_at - 13));
        }
        field.data = body.substr(head_end + 4, next - head_end - 4);
        fields.push_back(std::move(field));
        // Skips the CRLF so that position is again at the start of a delimiter, as the loop
        // expects.
        position = next + 2;
    }
    return fields;
}

ScriptedReply ScriptedReply::text(int status, std::string body, std::string content_type) {
    ScriptedReply reply;
    reply.status = status;
    reply.content_type = std::move(content_type);
    // An empty body becomes no chunk at all, so the reply consists of the head and the terminating
    // chunk.
    if (!body.empty()) reply.chunks.push_back(std::move(body));
    return reply;
}

FakeHttpServer::FakeHttpServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    port_ = bind_to_loopback(listener_);
    if (port_ == 0 || ::listen(listener_, 64) != 0) {
        ::close(listener_);
        throw std::runtime_error("fake server: cannot listen on loopback");
    }
    // Started last, once the port is known and listening; a throw after this point would destroy a
    // joinable thread.
    acceptor_ = std::thread([this] { accept_loop(); });
}

FakeHttpServer::~FakeHttpServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Shutdown only unblocks a worker's recv or send; the worker itself closes the descriptor.
        for (int client : open_clients_) ::shutdown(client, SHUT_RDWR);
    }
    changed_.notify_all();
    // Closed only once the acceptor has left: a descriptor closed under it could be reused by another
    // thread's socket before its next accept().
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    ::close(listener_);
    // No worker can be added once the acceptor is joined. The lock must not be held here, as each
    // worker takes it to remove its client.
    for (auto& worker : workers_) worker.join();
}

void FakeHttpServer::on(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[{method, path}] = std::move(handler);
}

void FakeHttpServer::on(const std::string& method, const std::string& path, ScriptedReply reply) {
    on(method, path, [reply](const RecordedRequest&) { return reply; });
}

std::string FakeHttpServer::base_url() const { return loopback_url(port_); }

std::vector<RecordedRequest> FakeHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<RecordedRequest> FakeHttpServer::requests_to(const std::string& path) const {
    std::vector<RecordedRequest> found;
    for (auto& request : requests()) {
        if (request.path() == path) found.push_back(std::move(request));
    }
    return found;
}

bool FakeHttpServer::wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

void FakeHttpServer::accept_loop() {
    for (;;) {
        int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) return;
        // Checking the flag and registering the client under one lock means that shutdown either
        // sees the client in the list or has it closed here.
        std::lock_guard lock(mutex_);
        if (stopping_) {
            ::close(client);
            return;
        }
        open_clients_.push_back(client);
        workers_.emplace_back([this, client] { serve(client); });
    }
}

void FakeHttpServer::serve(int client) {
    RecordedRequest request;
    if (read_request(client, request)) {
        {
            std::lock_guard lock(mutex_);
            // Recorded before the answer is written, so a client that has its reply will find the
            // request in requests().
            requests_.push_back(request);
        }
        changed_.notify_all();
        answer(client, request);
    }
    // Removal and close share the lock, so the destructor cannot shut down a descriptor number
    // that has already been reused.
    std::lock_guard lock(mutex_);
    open_clients_.erase(std::remove(open_clients_.begin(), open_clients_.end(), client), open_clients_.end());
    ::close(client);
}

void FakeHttpServer::sleep_unless_stopping(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, duration, [this] { return stopping_; });
}

void FakeHttpServer::answer(int client, const RecordedRequest& request) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        auto found = routes_.find({request.method, request.path()});
        // Copied so that it runs without the lock: a handler may block for long or register routes
        // itself.
        if (found != routes_.end()) handler = found->second;
    }
    ScriptedReply reply = handler ? handler(request) : ScriptedReply::text(404, "no route", "text/plain");

    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason_for(reply.status) + "\r\n" +
                       "Content-Type: " + reply.content_type + "\r\n" +
                       "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    if (!write_all(client, head)) return;
    for (std::size_t i = 0; i < reply.chunks.size(); ++i) {
        // Pauses fall between chunks, never before the first, and end early on shutdown.
        if (i > 0 && reply.pause_between.count() > 0) sleep_unless_stopping(reply.pause_between);
        const std::string& chunk = reply.chunks[i];
        if (chunk.empty()) continue;  // an empty HTTP chunk would end the body
        // The index counts skipped empty chunks too, so it matches the position in the script.
        if (reply.before_chunk) reply.before_chunk(i);
        if (!write_all(client, hex(chunk.size()) + "\r\n" + chunk + "\r\n")) return;
    }
    if (reply.hang_after_chunks) {
        // Keeps the connection open with the body unfinished until the destructor sets the flag.
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopping_; });
        return;
    }
    // Leaving out the terminating chunk makes the client see a truncated body when serve closes
    // the socket.
    if (reply.drop_after_chunks) return;
    write_all(client, "0\r\n\r\n");
}

// Without SO_REUSEADDR and without listening: the kernel hands the port to nobody else, and a connection
// to it is reset at once.
RefusingPort::RefusingPort() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    port_ = bind_to_loopback(socket_);
    if (port_ == 0) {
        ::close(socket_);
        throw std::runtime_error("refusing port: cannot bind on loopback");
    }
}

RefusingPort::~RefusingPort() { ::close(socket_); }

std::string RefusingPort::base_url() const { return loopback_url(port_); }

}  // namespace talvero::testing
