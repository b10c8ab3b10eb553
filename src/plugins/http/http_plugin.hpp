#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "framework/plugin.hpp"
#include "plugins/http/transfer.hpp"

namespace talvero::plugins::http {

// The HTTP fetch plugin ("http") behind the pages' fetch. Each request is a resource id that the page picks,
// so that it can ask for the head and the body in the same breath as the request, without waiting a round
// trip for an id; ids belong to the window that sent the request:
// - fetch {clientConfig, rid}: checks the id is not in use by the window ("resource id {rid} is already in
//   use"), that the window has fewer than kMaxRequestsPerWindow requests open ("Too many requests open in
//   this window ..."), the URL against the plugin's scope ("url not allowed on the configured scope: {url}")
//   and the request's method and headers, and sends the request. The body may name bytes the host holds for
//   the calling window (see read_fetch_request).
// - fetch_send {rid}: answers the response head {status, statusText, url, headers, rid}.
// - fetch_read_body {rid}: the next piece of the body {data (Base64), done}, done true with the last piece
//   when the whole body is in, or {data: "", done: true} once it is complete. It may be asked before the
//   head is answered.
// - fetch_cancel {rid}: cancels the request wherever it is; waiting and later calls fail with
//   "Request cancelled". fetch_cancel_body {rid}: stops reading the body and forgets the request.
class HttpPlugin final : public framework::Plugin {
public:
    // Each open request holds a thread and up to a MiB of unread body; a page that leaves requests open
    // (or opens them in a loop) is stopped here. Far more than the pages use at once: the knowledge sources
    // of a turn, a chat stream and a transcription.
    static constexpr std::size_t kMaxRequestsPerWindow = 64;

    std::string_view name() const override { return "http"; }
    Result<void> init(const framework::AppHandle& app) override;
    bool handle(framework::PluginCall& call) override;

private:
    void fetch(framework::PluginCall& call);
    void fetch_send(framework::PluginCall& call);
    void fetch_read_body(framework::PluginCall& call);
    void fetch_cancel(framework::PluginCall& call);
    void fetch_cancel_body(framework::PluginCall& call);

    // A request: the window that sent it and its id there.
    using RequestKey = std::pair<std::string, std::uint32_t>;

    Result<std::shared_ptr<Transfer>> find(const RequestKey& key);
    // The requests the window has open; with the mutex held.
    std::size_t open_requests(const std::string& window) const;
    void forget(const RequestKey& key);
    // The request a call's {rid} names in the calling window; the call is refused when there is none.
    std::optional<std::pair<RequestKey, std::shared_ptr<Transfer>>> named_request(
        framework::PluginCall& call);

    std::optional<framework::AppHandle> app_;
    std::mutex mutex_;
    std::map<RequestKey, std::shared_ptr<Transfer>> transfers_;
};

}  // namespace talvero::plugins::http
