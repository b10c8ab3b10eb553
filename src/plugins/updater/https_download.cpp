/*
 * Fetches one https address into memory through a single libcurl easy handle. The blocking
 * transfer calls back into a shared TransferState: on_body collects bytes and enforces the size
 * limit, while on_progress polls the task for an abort. Either callback can stop curl, which then
 * reports just a generic error, so each leaves a flag that download_https reads before it looks at
 * curl's own result code.
 */
#include "plugins/updater/https_download.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "plugins/http/curl_easy.hpp"

namespace talvero::plugins::updater {
namespace {

// A server that stalls for this long is given up on, so that a check or a download cannot hang forever.
constexpr long kConnectTimeoutSeconds = 30;
// Counts time below one byte per second, not total time, so a slow transfer that keeps moving is
// not cut off.
constexpr long kStallSeconds = 60;

struct TransferState {
    const framework::TaskScope& scope;
    const DownloadObserver& observer;
    CURL* handle;
    std::size_t limit;
    std::string body;
    bool announced = false;
    bool too_long = false;
    bool aborted = false;

    // Reports the length once, at the first body bytes, when the headers have been read. curl
    // gives -1 for an unknown length, which becomes nullopt.
    void announce() {
        if (announced) return;
        announced = true;
        curl_off_t length = -1;
        curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (observer.started) {
            observer.started(length >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(length))
                                         : std::nullopt);
        }
    }
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& state = *static_cast<TransferState*>(user);
    const std::size_t bytes = size * count;
    state.announce();
    // The limit is inclusive: with a limit of 1048576, a body of exactly 1048576 bytes passes and
    // one more byte stops it. The check comes before the append, so the body never grows past the
    // limit.
    if (state.body.size() + bytes > state.limit) {
        state.too_long = true;
        // Taking fewer bytes than offered makes curl end the transfer with a write error.
        return 0;
    }
    state.body.append(data, bytes);
    if (state.observer.progress) state.observer.progress(bytes);
    return bytes;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& state = *static_cast<TransferState*>(user);
    // The exception must not unwind through libcurl's C frames, so it is turned into a flag and a
    // nonzero return, which stops the transfer.
    try {
        state.scope.checkpoint();
    } catch (const framework::TaskAborted&) {
        state.aborted = true;
        return 1;
    }
    return 0;
}

void init_curl_once() {
    // curl_global_init is not thread-safe in every libcurl build, and downloads can run in several
    // tasks.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool is_https(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    return url.size() > scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), url.begin(), [](char expected, char actual) {
               return expected == std::tolower(static_cast<unsigned char>(actual));
           });
}

Result<std::string> download_https(const framework::TaskScope& scope, const std::string& url,
                                   const TlsTrust& trust, std::size_t limit,
                                   const DownloadObserver& observer) {
    if (!is_https(url)) return error("only https addresses are allowed: " + url);
    init_curl_once();
    http::CurlEasy curl(curl_easy_init());
    if (!curl) return error("the HTTP client could not start");
    CURL* handle = curl.get();
    TransferState state{scope, observer, handle, limit, {}};
    char failure[CURL_ERROR_SIZE] = {};
    const std::string ca_file = trust.ca_file ? trust.ca_file->string() : std::string();

    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    // Keeps libcurl from using signals for timeouts, which is unsuitable in a multi-threaded
    // program.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, failure);
    if (trust.ca_file) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, ca_file.c_str());
        // Clears the default certificate directory as well; otherwise its authorities would be
        // accepted besides those of the file.
        curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &on_progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &state);
    // curl calls on_progress only when this is 0; without it an abort would go unnoticed.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    const CURLcode code = curl_easy_perform(handle);

    // Back outside curl, the checkpoint is repeated so that the abort leaves as an exception and
    // not as an error result.
    if (state.aborted) scope.checkpoint();
    // Must precede the code check, or the caller would see curl's write error instead of the real
    // cause.
    if (state.too_long) return error("the answer is longer than " + std::to_string(limit) + " bytes");
    if (code != CURLE_OK) return error(failure[0] != '\0' ? failure : curl_easy_strerror(code));
    // An empty body never reaches on_body, so its start is reported here; otherwise this does
    // nothing.
    state.announce();
    return std::move(state.body);
}

}  // namespace talvero::plugins::updater
