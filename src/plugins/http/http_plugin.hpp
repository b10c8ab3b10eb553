#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
// - fetch_cancel {rid}: cancels the request wherever it is; waiting calls fail with "Request cancelled".
//   fetch_cancel_body {rid}: stops reading the body and forgets the request.
// A request is forgotten as soon as nothing can read it any more: its body read to the end, its head or a
// read failed, a cancel once no call waits on it, a dropped body, and every request of a page when that
// page ends (reloaded, navigated away or its window closed); a fetch that reaches the host only after its
// page ended is refused. A forgotten id names nothing: "resource id {rid} is invalid".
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
    struct OpenRequest {
        std::shared_ptr<Transfer> transfer;
        // The send and read calls still to be answered.
        std::size_t waiting = 0;
        bool cancelled = false;
    };

    // The requests the window has open; with the mutex held.
    std::size_t open_requests(const std::string& window) const;
    // Forgets the request if `key` still names this transfer: a page that came after may use the id again.
    void forget(const RequestKey& key, const std::shared_ptr<Transfer>& transfer);
    // Forgets every request of the window's page, which has ended.
    void forget_window(const std::string& window);
    // Cancels and lets go of forgotten transfers.
    void drop(std::vector<std::shared_ptr<Transfer>> dropped);
    // The request a send or read call's {rid} names in the calling window, counted as waiting until
    // call_answered; the call is refused when there is none.
    std::optional<std::pair<RequestKey, std::shared_ptr<Transfer>>> waiting_call(framework::PluginCall& call);
    // A waiting call has its answer; `finished` when nothing can be read from the request any more. Takes
    // the call's reference to the transfer.
    void call_answered(const RequestKey& key, std::shared_ptr<Transfer> transfer, bool finished);

    std::optional<framework::AppHandle> app_;
    std::mutex mutex_;
    std::map<RequestKey, OpenRequest> requests_;
};

}  // namespace talvero::plugins::http
