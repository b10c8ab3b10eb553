#include "plugins/http/http_plugin.hpp"

#include <cstdint>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>

#include "common/base64.hpp"
#include "common/record.hpp"
#include "framework/url_scope.hpp"
#include "plugins/http/fetch_request.hpp"
#include "plugins/support/plugin_command.hpp"

namespace talvero::plugins::http {

namespace {

// One answer of fetch_read_body carries at most this much of the body, so that a large body streams.
constexpr std::size_t kPieceLimit = 256 * 1024;

struct FetchArgs {
    Json clientConfig;
    std::uint32_t rid = 0;
    static constexpr auto fields() {
        return std::tuple{field("clientConfig", &FetchArgs::clientConfig), field("rid", &FetchArgs::rid)};
    }
};

struct RidArgs {
    std::uint32_t rid = 0;
    static constexpr auto fields() { return std::tuple{field("rid", &RidArgs::rid)}; }
};

Json head_json(const ResponseHead& head, std::uint32_t rid) {
    Json headers = Json::array();
    for (const auto& [name, value] : head.headers) headers.push_back(Json::array({name, value}));
    return Json{{"status", head.status},
                {"statusText", head.status_text},
                {"url", head.url},
                {"headers", std::move(headers)},
                {"rid", rid}};
}

}  // namespace

Result<void> HttpPlugin::init(const framework::AppHandle& app) {
    app_ = app;
    return {};
}

bool HttpPlugin::handle(framework::PluginCall& call) {
    static constexpr Command<HttpPlugin> commands[] = {
        {"fetch", &HttpPlugin::fetch},
        {"fetch_send", &HttpPlugin::fetch_send},
        {"fetch_read_body", &HttpPlugin::fetch_read_body},
        {"fetch_cancel", &HttpPlugin::fetch_cancel},
        {"fetch_cancel_body", &HttpPlugin::fetch_cancel_body},
    };
    return run_command(*this, commands, call);
}

std::size_t HttpPlugin::open_requests(const std::string& window) const {
    const auto first = transfers_.lower_bound(RequestKey{window, 0});
    const auto last = transfers_.upper_bound(RequestKey{window, UINT32_MAX});
    return static_cast<std::size_t>(std::distance(first, last));
}

Result<std::shared_ptr<Transfer>> HttpPlugin::find(const RequestKey& key) {
    std::lock_guard lock(mutex_);
    auto found = transfers_.find(key);
    if (found == transfers_.end()) return error("resource id " + std::to_string(key.second) + " is invalid");
    return found->second;
}

void HttpPlugin::forget(const RequestKey& key) {
    std::shared_ptr<Transfer> dropped;
    {
        std::lock_guard lock(mutex_);
        auto found = transfers_.find(key);
        if (found == transfers_.end()) return;
        dropped = std::move(found->second);
        transfers_.erase(found);
    }
    // A body read to its end leaves nothing to stop, and the head may still be asked for: the page asks for
    // the first piece with the send, and a short body can be read whole before the head is answered.
    if (!dropped->drained()) dropped->cancel();
    // The last owner waits for the transfer's thread to end; that wait belongs on the blocking pool.
    (void)app_->runtime().spawn_blocking([dropped = std::move(dropped)]() mutable { dropped.reset(); });
}

void HttpPlugin::fetch(framework::PluginCall& call) {
    run_now<FetchArgs>(call, [&](const FetchArgs& args) -> Result<void> {
        RequestKey key{call.call.window, args.rid};
        {
            std::lock_guard lock(mutex_);
            if (transfers_.contains(key))
                return error("resource id " + std::to_string(args.rid) + " is already in use");
            if (open_requests(call.call.window) >= kMaxRequestsPerWindow) {
                return error("Too many requests open in this window (at most " +
                             std::to_string(kMaxRequestsPerWindow) + "); finish or cancel one first");
            }
        }
        auto request = read_fetch_request(args.clientConfig, [&](std::string_view reference) {
            return app_->held_bytes().take(reference, call.call.window);
        });
        if (!request) return error(request.error());
        if (auto allowed = framework::check_request_url(call.scopes, request->url); !allowed) {
            return error(allowed.error());
        }
        auto transfer = std::make_shared<Transfer>(std::move(request).value());
        transfer->start();
        // Commands of a page run in the order it sent them, so its send and read that follow find the
        // request.
        std::lock_guard lock(mutex_);
        transfers_.emplace(std::move(key), std::move(transfer));
        return {};
    });
}

std::optional<std::pair<HttpPlugin::RequestKey, std::shared_ptr<Transfer>>> HttpPlugin::named_request(
    framework::PluginCall& call) {
    auto args = decode_args<RidArgs>(call);
    RequestKey key{call.call.window, args ? args->rid : 0};
    auto transfer = args ? find(key) : Result<std::shared_ptr<Transfer>>(error(args.error()));
    if (!transfer) {
        call.call.reply.reject(transfer.error());
        return std::nullopt;
    }
    return std::pair{std::move(key), std::move(transfer).value()};
}

// The waiting commands run as tasks whose waits an abort ends; the transfer stays alive while they wait.
void HttpPlugin::fetch_send(framework::PluginCall& call) {
    auto named = named_request(call);
    if (!named) return;
    auto [key, transfer] = std::move(*named);
    (void)app_->runtime().spawn([this, reply = call.call.reply, transfer = std::move(transfer),
                                 key](framework::TaskScope& scope) {
        transfer->start();
        auto head = transfer->head(scope);
        if (!head) forget(key);
        answer(reply, head ? Result<Json>(head_json(*head, key.second)) : Result<Json>(error(head.error())));
    });
}

void HttpPlugin::fetch_read_body(framework::PluginCall& call) {
    auto named = named_request(call);
    if (!named) return;
    auto [key, transfer] = std::move(*named);
    (void)app_->runtime().spawn([this, reply = call.call.reply, transfer = std::move(transfer),
                                 key](framework::TaskScope& scope) {
        auto piece = transfer->read(scope, kPieceLimit);
        // The last piece says it is the last, which spares the page a round trip for the end.
        const bool done = !piece || !*piece || transfer->drained();
        if (done) forget(key);
        if (!piece) return answer(reply, Result<void>(error(piece.error())));
        if (!*piece) return answer(reply, Result<Json>(Json{{"data", ""}, {"done", true}}));
        const std::string& bytes = **piece;
        std::string data = base64_encode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        answer(reply, Result<Json>(Json{{"data", std::move(data)}, {"done", done}}));
    });
}

void HttpPlugin::fetch_cancel(framework::PluginCall& call) {
    run_now<RidArgs>(call, [&](const RidArgs& args) -> Result<void> {
        auto transfer = find({call.call.window, args.rid});
        if (!transfer) return error(transfer.error());
        // The request stays known until its waiting calls have answered "Request cancelled".
        (*transfer)->cancel();
        return {};
    });
}

void HttpPlugin::fetch_cancel_body(framework::PluginCall& call) {
    run_now<RidArgs>(call, [&](const RidArgs& args) -> Result<void> {
        forget({call.call.window, args.rid});
        return {};
    });
}

}  // namespace talvero::plugins::http
