/*
 * Sends one HTTP request over libcurl and turns the outcome into a response or an error text. send
 * builds the header list and optional form, points curl at a Transfer on its own stack and blocks
 * in curl_easy_perform; meanwhile on_header, on_body and on_progress share that Transfer.
 * on_header decides when the final reply has begun, which sets whether on_body streams or collects
 * and whether a later failure is an error or a body_error. A client's handle is reset and reused
 * by each send, so its sends must not overlap.
 */
#include "api/http_client.hpp"

#include <curl/curl.h>

#include <cstdlib>
#include <mutex>
#include <sstream>
#include <utility>

#include "api/http_status.hpp"

namespace talvero::api {

namespace {

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlStringDeleter {
    void operator()(char* text) const { curl_free(text); }
};

using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;
using Mime = std::unique_ptr<curl_mime, MimeDeleter>;

void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool has_forbidden_byte(std::string_view value) {
    // The length 3 is needed: without it the view would end before the NUL and that byte would go
    // unchecked.
    return value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// curl drops a header given as "Name:" with nothing after it; "Name;" sends it with an empty value.
Result<HeaderList> build_header_list(const std::vector<HttpHeader>& headers) {
    HeaderList list;
    auto append = [&list](const std::string& line) {
        // The call returns the head of the grown list, or null with the old list untouched. The
        // old pointer is released before the reset because grown contains the same nodes, which
        // reset would otherwise free.
        curl_slist* grown = curl_slist_append(list.get(), line.c_str());
        if (grown == nullptr) return false;
        (void)list.release();
        list.reset(grown);
        return true;
    };
    for (const auto& header : headers) {
        // A CR or LF would let stored or served text add headers or whole requests of its own.
        if (has_forbidden_byte(header.value) || has_forbidden_byte(header.name)) {
            return error("Invalid header value for " + header.name);
        }
        std::string line = header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
        if (!append(line)) return error("Out of memory while building headers");
    }
    // curl would otherwise wait for "100 Continue" before sending large bodies.
    if (!append("Expect:")) return error("Out of memory while building headers");
    return list;
}

Result<Mime> build_form(CURL* easy, const std::vector<FormPart>& parts) {
    Mime mime(curl_mime_init(easy));
    for (const auto& part : parts) {
        curl_mimepart* field = curl_mime_addpart(mime.get());
        curl_mime_name(field, part.name.c_str());
        curl_mime_data(field, part.data.data(), part.data.size());
        if (!part.file_name.empty()) curl_mime_filename(field, part.file_name.c_str());
        if (!part.content_type.empty() && curl_mime_type(field, part.content_type.c_str()) != CURLE_OK) {
            return error("invalid content type " + part.content_type);
        }
    }
    return mime;
}

using Clock = std::chrono::steady_clock;

// What the callbacks of one send share. It must stay in place until curl_easy_perform returns, as
// curl holds its address.
struct Transfer {
    CURL* easy = nullptr;
    Clock::duration idle_limit{};
    Clock::time_point last_activity = Clock::now();
    bool went_silent = false;
    const BodyChunkSink* on_success_chunk = nullptr;
    HttpResponse response;
    bool reply_started = false;  // the final reply's headers are in: later failures are body failures
    bool streaming = false;
};

size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    transfer->last_activity = Clock::now();
    std::string_view line(data, size * count);
    // A blank line ends a header block, and a redirected request brings several: with 301 then
    // 200, the first is passed over and the second sets status and streaming before its body
    // arrives.
    if (line == "\r\n" || line == "\n") {
        long code = 0;
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &code);
        bool interim = code < 200 || (code >= 300 && code < 400);
        if (!interim) {
            transfer->reply_started = true;
            transfer->response.status = code;
            transfer->streaming =
                transfer->on_success_chunk != nullptr && *transfer->on_success_chunk && is_success(code);
        }
    }
    return size * count;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    transfer->last_activity = Clock::now();
    std::string_view chunk(data, size * count);
    if (transfer->streaming) {
        (*transfer->on_success_chunk)(chunk);
    } else {
        transfer->response.body.append(chunk);
    }
    return size * count;
}

// curl's own low-speed limit averages over several seconds; this ends a silent transfer on time.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    // Measured from the last header or body data received, or from the Transfer's creation when
    // nothing has come yet.
    if (Clock::now() - transfer->last_activity < transfer->idle_limit) return 0;
    // The flag lets describe tell this abort from other failures, since curl itself reports just
    // that a callback stopped the transfer.
    transfer->went_silent = true;
    return 1;
}

std::string describe(const Transfer& transfer, CURLcode code, const char* detail) {
    if (transfer.went_silent) {
        // Dividing by 1000.0 keeps fractions: 120000 ms reads as 120 s and 1500 ms as 1.5 s.
        auto seconds =
            std::chrono::duration_cast<std::chrono::milliseconds>(transfer.idle_limit).count() / 1000.0;
        std::ostringstream text;
        text << "operation timed out: nothing received for " << seconds << " s";
        return text.str();
    }
    if (detail != nullptr && detail[0] != '\0') return detail;
    return curl_easy_strerror(code);
}

}  // namespace

struct HttpClient::Handle {
    std::unique_ptr<CURL, EasyDeleter> easy;
};

HttpClient::HttpClient(HttpTimeouts timeouts) : handle_(std::make_unique<Handle>()), timeouts_(timeouts) {
    init_curl_once();
    handle_->easy.reset(curl_easy_init());
    // Without a handle no request could work, so the process ends here and send can use the
    // pointer unchecked.
    if (!handle_->easy) std::abort();
}

// Defaulted here, where Handle is complete, because unique_ptr must know the type to delete it.
HttpClient::~HttpClient() = default;

Result<HttpResponse> HttpClient::send(const HttpRequest& request, const BodyChunkSink& on_success_chunk) {
    CURL* easy = handle_->easy.get();
    // Clears the options of the previous request, including pointers to that call's locals, but
    // keeps open connections for reuse.
    curl_easy_reset(easy);
    const std::string send_failure = "error sending request for url (" + request.url + "): ";

    // Refused before anything is sent, and worded without the address so that no caller cuts it away.
    auto headers = build_header_list(request.headers);
    if (!headers) return error(headers.error());

    Mime form;
    if (!request.form.empty()) {
        auto built = build_form(easy, request.form);
        if (!built) return error(built.error());
        form = std::move(built.value());
    }

    char detail[CURL_ERROR_SIZE] = {};
    Transfer transfer;
    transfer.easy = easy;
    transfer.on_success_chunk = &on_success_chunk;

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Only web addresses: a configured address must never make the host read local files or speak other
    // protocols.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    // An eleventh redirect fails the transfer; as no final reply has begun by then, send returns
    // an error and not a body_error.
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts_.connect.count()));
    transfer.idle_limit = timeouts_.idle;
    // Progress calls are off by default; without this line on_progress would not run and the idle
    // limit would have no effect.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers->get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    // A form wins over method and body: curl sends it as a POST even when method is Get.
    if (form) {
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, form.get());
    } else if (request.method == HttpMethod::Post) {
        const std::string& body = request.body ? *request.body : std::string();
        // The size must be set first: curl then copies exactly that many bytes, where it would
        // otherwise stop at the first zero byte. The copy is needed because body is gone before
        // curl_easy_perform runs.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    CURLcode code = curl_easy_perform(easy);
    if (code != CURLE_OK) {
        // Before the final headers a failure is a failed send. After them the response is kept,
        // with its status and what was collected of the body, and body_error tells the caller that
        // it is incomplete.
        if (!transfer.reply_started) return error(send_failure + describe(transfer, code, detail));
        transfer.response.body_error = "error reading response body: " + describe(transfer, code, detail);
    }
    return std::move(transfer.response);
}

std::optional<std::string> normalized_absolute_url(const std::string& url) {
    init_curl_once();
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    // The flag admits schemes curl cannot transfer. Text without a scheme still fails, as no
    // default scheme is asked for.
    if (!parsed ||
        curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    char* written = nullptr;
    if (curl_url_get(parsed.get(), CURLUPART_URL, &written, 0) != CURLUE_OK) return std::nullopt;
    std::unique_ptr<char, CurlStringDeleter> owned(written);
    return std::string(owned.get());
}

}  // namespace talvero::api
