#include "plugins/http/transfer.hpp"

#include <sys/socket.h>

#include <algorithm>
#include <mutex>
#include <utility>

#include "plugins/http/curl_easy.hpp"

namespace talvero::plugins::http {

namespace {

// Body bytes held unread before the transfer pauses, so a page that stops reading cannot fill the memory.
constexpr std::size_t kMaxBuffered = 1 << 20;
// How long one wait lasts before it looks again; the wait ends earlier on every change.
constexpr std::uint64_t kWaitSliceMs = 1000;

std::string_view trim(std::string_view text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool ignoring_case_equal(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool has_header(const HeaderList& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& header) { return ignoring_case_equal(header.first, name); });
}

void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

Transfer::Transfer(FetchRequest request) : request_(std::move(request)) { init_curl_once(); }

Transfer::~Transfer() {
    cancel();
    if (thread_.joinable()) thread_.join();
}

void Transfer::start() {
    std::lock_guard lock(mutex_);
    if (started_ || cancelled_) return;
    started_ = true;
    thread_ = std::thread([this] { run(); });
}

void Transfer::cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    changed_.notify_all();
}

Result<ResponseHead> Transfer::head(const framework::TaskScope& scope) {
    std::unique_lock lock(mutex_);
    while (!scope.wait_for(changed_, lock, kWaitSliceMs, [&] { return cancelled_ || head_ || finished_; })) {
    }
    if (cancelled_) return error(std::string(kRequestCancelled));
    if (head_) return *head_;
    return error(failure_.value_or("The server sent no response"));
}

Result<std::optional<std::string>> Transfer::read(const framework::TaskScope& scope, std::size_t limit) {
    std::unique_lock lock(mutex_);
    while (!scope.wait_for(changed_, lock, kWaitSliceMs,
                           [&] { return cancelled_ || !body_.empty() || finished_; })) {
    }
    if (cancelled_) return error(std::string(kRequestCancelled));
    if (body_.empty()) {
        if (failure_) return error(*failure_);
        return std::optional<std::string>();
    }
    std::string piece;
    while (!body_.empty() && piece.size() < limit) {
        std::string& next = body_.front();
        std::size_t take = std::min(limit - piece.size(), next.size());
        piece.append(next, 0, take);
        if (take == next.size()) {
            body_.pop_front();
        } else {
            next.erase(0, take);
        }
    }
    buffered_ -= piece.size();
    changed_.notify_all();
    return std::optional<std::string>(std::move(piece));
}

bool Transfer::drained() {
    std::lock_guard lock(mutex_);
    return finished_ && !cancelled_ && !failure_ && body_.empty();
}

void Transfer::run() {
    CurlEasy curl(curl_easy_init());
    CurlHeaderList headers;
    char failure_text[CURL_ERROR_SIZE] = {};
    CURLcode code = CURLE_FAILED_INIT;
    if (curl) {
        CURL* handle = curl.get();
        handle_ = handle;
        for (const auto& [name, value] : request_.headers) {
            // "Name;" is curl's way to send a header with an empty value; "Name:" would remove it.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            headers.append(line.c_str());
        }
        // curl would otherwise add headers of its own that no web view sends.
        if (!has_header(request_.headers, "Expect")) headers.append("Expect:");
        if (!has_header(request_.headers, "Content-Type")) headers.append("Content-Type:");

        curl_easy_setopt(handle, CURLOPT_URL, request_.url.c_str());
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, request_.max_redirections > 0 ? 1L : 0L);
        curl_easy_setopt(handle, CURLOPT_MAXREDIRS, static_cast<long>(request_.max_redirections));
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, failure_text);
        if (request_.connect_timeout_ms) {
            curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                             static_cast<long>(*request_.connect_timeout_ms));
        }
        const std::string& method = request_.method;
        if (method == "HEAD") {
            curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
        } else if (!request_.body.empty() || method == "POST" || method == "PUT" || method == "PATCH") {
            curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request_.body.data());
            curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request_.body.size()));
        }
        if (method != "GET" && method != "HEAD" && method != "POST") {
            curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method.c_str());
        }
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &Transfer::on_header);
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Transfer::on_body);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Transfer::on_progress);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, &Transfer::open_socket);
        curl_easy_setopt(handle, CURLOPT_OPENSOCKETDATA, this);
        code = curl_easy_perform(handle);
    }
    std::lock_guard lock(mutex_);
    if (code != CURLE_OK && !cancelled_) {
        failure_ = refused_hop_              ? *refused_hop_
                   : failure_text[0] != '\0' ? std::string(failure_text)
                                             : std::string(curl_easy_strerror(code));
    } else if (code == CURLE_OK) {
        publish_head();
    }
    handle_ = nullptr;
    finished_ = true;
    changed_.notify_all();
}

std::size_t Transfer::on_header(char* data, std::size_t size, std::size_t count, void* self) {
    static_cast<Transfer*>(self)->take_header_line({data, size * count});
    return size * count;
}

void Transfer::take_header_line(std::string_view line) {
    std::lock_guard lock(mutex_);
    if (line.starts_with("HTTP/")) {
        // A new response begins: the status text is what follows the code ("" over HTTP/2).
        incoming_ = ResponseHead{};
        auto code_start = line.find(' ');
        auto text_start = code_start == std::string_view::npos ? code_start : line.find(' ', code_start + 1);
        if (text_start != std::string_view::npos) incoming_.status_text = trim(line.substr(text_start + 1));
        return;
    }
    if (trim(line).empty()) {
        long status = 0;
        curl_easy_getinfo(static_cast<CURL*>(handle_), CURLINFO_RESPONSE_CODE, &status);
        bool informational = status >= 100 && status < 200;
        // curl follows a redirect that names its target, while the limit allows; that one is no answer yet.
        bool followed = status >= 300 && status < 400 && request_.max_redirections > 0 &&
                        has_header(incoming_.headers, "Location");
        if (followed && hops_++ == 0) {
            char* first_address = nullptr;
            curl_easy_getinfo(static_cast<CURL*>(handle_), CURLINFO_PRIMARY_IP, &first_address);
            first_class_ = classify_address(first_address != nullptr ? first_address : "");
        }
        if (!informational && !followed) publish_head();
        return;
    }
    if ((line.front() == ' ' || line.front() == '\t') && !incoming_.headers.empty()) {
        // An obsolete folded line continues the previous header's value.
        incoming_.headers.back().second.append(" ").append(trim(line));
        return;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return;
    incoming_.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                   std::string(trim(line.substr(colon + 1))));
}

std::size_t Transfer::on_body(char* data, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    std::size_t bytes = size * count;
    std::unique_lock lock(transfer->mutex_);
    transfer->changed_.wait(lock, [&] { return transfer->cancelled_ || transfer->buffered_ < kMaxBuffered; });
    // Any other count than the one given makes curl end the transfer.
    if (transfer->cancelled_) return 0;
    transfer->publish_head();
    transfer->body_.emplace_back(data, bytes);
    transfer->buffered_ += bytes;
    transfer->changed_.notify_all();
    return bytes;
}

void Transfer::publish_head() {
    if (head_) return;
    long status = 0;
    char* url = nullptr;
    if (handle_ != nullptr) {
        curl_easy_getinfo(static_cast<CURL*>(handle_), CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(static_cast<CURL*>(handle_), CURLINFO_EFFECTIVE_URL, &url);
    }
    incoming_.status = static_cast<std::uint16_t>(status);
    incoming_.url = url != nullptr ? url : request_.url;
    head_ = std::move(incoming_);
    changed_.notify_all();
}

curl_socket_t Transfer::open_socket(void* self, curlsocktype, curl_sockaddr* address) {
    auto* transfer = static_cast<Transfer*>(self);
    const AddressClass hop_class = classify_address(address->addr);
    if (transfer->hops_ > 0 && hop_class != AddressClass::internet && hop_class != transfer->first_class_) {
        transfer->refused_hop_ = "Redirect refused: it leads to a " + std::string(describe(hop_class)) +
                                 " address, and the request began at a " +
                                 std::string(describe(transfer->first_class_)) + " one";
        return CURL_SOCKET_BAD;
    }
    return ::socket(address->family, address->socktype, address->protocol);
}

int Transfer::on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(self);
    std::lock_guard lock(transfer->mutex_);
    return transfer->cancelled_ ? 1 : 0;
}

}  // namespace talvero::plugins::http
