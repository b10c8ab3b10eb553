#include "plugins/http/transfer.hpp"

#include <algorithm>
#include <mutex>
#include <utility>

#include "plugins/http/ascii_case.hpp"
#include "plugins/http/connection_check.hpp"
#include "plugins/http/credential_header.hpp"
#include "plugins/http/curl_easy.hpp"
#include "plugins/http/environment_proxy.hpp"
#include "plugins/http/redirect_hop.hpp"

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

// One request of a redirect walk. The method and body change on the way as curl changes them: a 301, 302
// or 303 drops the body, and a POST then becomes a GET, while another method is sent again without it.
struct Transfer::Hop {
    HopTarget target;
    std::string method;
    // Whether the request carries a body (as a POST does in curl's terms).
    bool with_body = false;
    // The page's headers that carry credentials go only to the origin of its own URL.
    bool with_credentials = true;
};

void Transfer::run() {
    auto walked = walk();
    std::lock_guard lock(mutex_);
    if (!walked && !cancelled_) failure_ = walked.error();
    handle_ = nullptr;
    finished_ = true;
    changed_.notify_all();
}

Result<void> Transfer::walk() {
    auto first = read_hop_target(request_.url);
    if (!first) return error(first.error());
    const std::string& method = request_.method;
    Hop hop{std::move(first).value(), method,
            method != "HEAD" &&
                (!request_.body.empty() || method == "POST" || method == "PUT" || method == "PATCH"),
            true};
    const HopTarget origin = hop.target;
    AddressClass start = AddressClass::internet;
    for (std::uint32_t followed = 0;; ++followed) {
        {
            std::lock_guard lock(mutex_);
            if (cancelled_) return {};
        }
        const std::string proxy = environment_proxy(hop.target.scheme, hop.target.host);
        const std::vector<std::string> addresses = resolve_host(hop.target.host);
        if (followed == 0) {
            start = start_class(addresses);
        } else if (auto refused = refused_hop(addresses, start)) {
            return error(*refused);
        }
        if (addresses.empty() && proxy.empty()) return error("Could not resolve host: " + hop.target.host);
        ConnectionCheck connections =
            followed == 0 ? ConnectionCheck::first_request(addresses) : ConnectionCheck::redirect(start);
        auto answered = send(hop, proxy, addresses, connections);
        if (!answered) return error(answered.error());
        if (!*answered) return {};
        if (followed == request_.max_redirections) {
            return error("Maximum (" + std::to_string(request_.max_redirections) + ") redirects followed");
        }
        auto next = redirect_target(hop.target, (*answered)->location);
        if (!next) return error(next.error());
        const long status = (*answered)->status;
        if (hop.with_body && (status == 301 || status == 302 || status == 303)) {
            hop.with_body = false;
            if (hop.method == "POST") hop.method = "GET";
        }
        hop.target = std::move(next).value();
        hop.with_credentials = hop.target.same_origin(origin);
    }
}

Result<std::optional<Transfer::Redirect>> Transfer::send(const Hop& hop, const std::string& proxy,
                                                         const std::vector<std::string>& addresses,
                                                         ConnectionCheck& connections) {
    CurlEasy curl(curl_easy_init());
    if (!curl) return error(curl_easy_strerror(CURLE_FAILED_INIT));
    CURL* handle = curl.get();
    CurlHeaderList headers;
    for (const auto& [name, value] : request_.headers) {
        if (!hop.with_credentials && carries_credential(name)) continue;
        // "Name;" is curl's way to send a header with an empty value; "Name:" would remove it.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        headers.append(line.c_str());
    }
    // curl would otherwise add headers of its own that no web view sends.
    if (!has_header(request_.headers, "Expect")) headers.append("Expect:");
    if (!has_header(request_.headers, "Content-Type")) headers.append("Content-Type:");
    // The proxy's own address is the user's choice and may well be on loopback: only a direct connection is
    // classed where curl makes it.
    if (proxy.empty()) connections.watch(handle);
    // A proxy that takes addresses rather than names (socks4, socks5) is handed those checked here, as curl
    // does not resolve a pinned name again; one that takes names resolves them itself, and an address needs
    // no pin.
    CurlHeaderList pinned;
    if (!proxy.empty() && !addresses.empty() && addresses.front() != hop.target.host) {
        std::string entry = hop.target.host + ":" + std::to_string(hop.target.port) + ":";
        for (std::size_t at = 0; at < addresses.size(); ++at) {
            const std::string& address = addresses[at];
            if (at > 0) entry += ",";
            entry += address.find(':') != std::string::npos ? "[" + address + "]" : address;
        }
        pinned.append(entry.c_str());
    }

    char failure_text[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_URL, hop.target.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // The proxy chosen for this hop, or "" for none; the exceptions are already applied.
    curl_easy_setopt(handle, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "");
    curl_easy_setopt(handle, CURLOPT_RESOLVE, pinned.get());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, failure_text);
    if (request_.connect_timeout_ms) {
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(*request_.connect_timeout_ms));
    }
    if (hop.method == "HEAD") {
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    } else if (hop.with_body) {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request_.body.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
    }
    if (hop.method != "GET" && hop.method != "HEAD" && hop.method != "POST") {
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, hop.method.c_str());
    }
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &Transfer::on_header);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Transfer::on_body);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Transfer::on_progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    {
        std::lock_guard lock(mutex_);
        handle_ = handle;
        redirect_.reset();
    }
    const CURLcode code = curl_easy_perform(handle);
    std::lock_guard lock(mutex_);
    if (redirect_) {
        handle_ = nullptr;
        return std::exchange(redirect_, std::nullopt);
    }
    if (code != CURLE_OK) {
        handle_ = nullptr;
        if (connections.refusal()) return error(*connections.refusal());
        return error(failure_text[0] != '\0' ? std::string(failure_text)
                                             : std::string(curl_easy_strerror(code)));
    }
    publish_head();
    handle_ = nullptr;
    return std::optional<Redirect>();
}

std::size_t Transfer::on_header(char* data, std::size_t size, std::size_t count, void* self) {
    // Any other count than the one given makes curl end the request.
    return static_cast<Transfer*>(self)->take_header_line({data, size * count}) ? size * count : 0;
}

bool Transfer::take_header_line(std::string_view line) {
    std::lock_guard lock(mutex_);
    if (line.starts_with("HTTP/")) {
        // A new response begins: the status text is what follows the code ("" over HTTP/2).
        incoming_ = ResponseHead{};
        auto code_start = line.find(' ');
        auto text_start = code_start == std::string_view::npos ? code_start : line.find(' ', code_start + 1);
        if (text_start != std::string_view::npos) incoming_.status_text = trim(line.substr(text_start + 1));
        return true;
    }
    if (trim(line).empty()) {
        long status = 0;
        curl_easy_getinfo(static_cast<CURL*>(handle_), CURLINFO_RESPONSE_CODE, &status);
        if (status >= 100 && status < 200) return true;
        // Any 3xx that names its target (an empty Location names none) is followed while the limit
        // allows, as curl follows them; its body is not wanted.
        if (status >= 300 && status < 400 && request_.max_redirections > 0) {
            const auto location = std::find_if(
                incoming_.headers.begin(), incoming_.headers.end(),
                [](const auto& header) { return ignoring_case_equal(header.first, "Location"); });
            if (location != incoming_.headers.end() && !location->second.empty()) {
                redirect_ = Redirect{status, location->second};
                return false;
            }
        }
        publish_head();
        return true;
    }
    if ((line.front() == ' ' || line.front() == '\t') && !incoming_.headers.empty()) {
        // An obsolete folded line continues the previous header's value.
        incoming_.headers.back().second.append(" ").append(trim(line));
        return true;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return true;
    incoming_.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                   std::string(trim(line.substr(colon + 1))));
    return true;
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

int Transfer::on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(self);
    std::lock_guard lock(transfer->mutex_);
    return transfer->cancelled_ ? 1 : 0;
}

}  // namespace talvero::plugins::http
