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

std::string unknown_request(std::uint32_t rid) {
    return "resource id " + std::to_string(rid) + " is invalid";
}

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
    app.on_page_end([this](const std::string& window) { forget_window(window); });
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
    const auto first = requests_.lower_bound(RequestKey{window, 0});
    const auto last = requests_.upper_bound(RequestKey{window, UINT32_MAX});
    return static_cast<std::size_t>(std::distance(first, last));
}

void HttpPlugin::drop(std::vector<std::shared_ptr<Transfer>> dropped) {
    if (dropped.empty()) return;
    // A body read to its end leaves nothing to stop, and the head may still be asked for: the page asks for
    // the first piece with the send, and a short body can be read whole before the head is answered.
    for (const auto& transfer : dropped) {
        if (!transfer->drained()) transfer->cancel();
    }
    // The last owner waits for the transfer's thread to end; that wait belongs on the blocking pool.
    (void)app_->runtime().spawn_blocking([dropped = std::move(dropped)]() mutable { dropped.clear(); });
}

void HttpPlugin::forget(const RequestKey& key, const std::shared_ptr<Transfer>& transfer) {
    std::vector<std::shared_ptr<Transfer>> dropped;
    {
        std::lock_guard lock(mutex_);
        auto found = requests_.find(key);
        if (found == requests_.end() || found->second.transfer != transfer) return;
        dropped.push_back(std::move(found->second.transfer));
        requests_.erase(found);
    }
    drop(std::move(dropped));
}

void HttpPlugin::forget_window(const std::string& window) {
    std::vector<std::shared_ptr<Transfer>> dropped;
    {
        std::lock_guard lock(mutex_);
        const auto first = requests_.lower_bound(RequestKey{window, 0});
        const auto last = requests_.upper_bound(RequestKey{window, UINT32_MAX});
        for (auto open = first; open != last; ++open) dropped.push_back(std::move(open->second.transfer));
        requests_.erase(first, last);
    }
    // Calls of the page still waiting end with "Request cancelled", which no page receives.
    drop(std::move(dropped));
}

void HttpPlugin::fetch(framework::PluginCall& call) {
    run_now<FetchArgs>(call, [&](const FetchArgs& args) -> Result<void> {
        RequestKey key{call.call.window, args.rid};
        {
            std::lock_guard lock(mutex_);
            if (requests_.contains(key))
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
        {
            // Commands of a page run in the order it sent them, so its send and read that follow find the
            // request.
            std::lock_guard lock(mutex_);
            requests_.emplace(key, OpenRequest{transfer});
        }
        auto current = app_->check_page_current(call.call.page_ref());
        if (!current) forget(key, transfer);
        return current;
    });
}

std::optional<std::pair<HttpPlugin::RequestKey, std::shared_ptr<Transfer>>> HttpPlugin::waiting_call(
    framework::PluginCall& call) {
    auto args = decode_args<RidArgs>(call);
    if (!args) {
        call.call.reply.reject(args.error());
        return std::nullopt;
    }
    RequestKey key{call.call.window, args->rid};
    std::lock_guard lock(mutex_);
    auto found = requests_.find(key);
    if (found == requests_.end()) {
        call.call.reply.reject(unknown_request(args->rid));
        return std::nullopt;
    }
    ++found->second.waiting;
    return std::pair{std::move(key), found->second.transfer};
}

void HttpPlugin::call_answered(const RequestKey& key, std::shared_ptr<Transfer> transfer, bool finished) {
    {
        std::lock_guard lock(mutex_);
        auto found = requests_.find(key);
        if (found != requests_.end() && found->second.transfer == transfer) {
            OpenRequest& open = found->second;
            --open.waiting;
            if (!finished && !(open.cancelled && open.waiting == 0)) {
                // Still known, so this is not the last reference.
                transfer.reset();
                return;
            }
            requests_.erase(found);
        }
    }
    // Forgotten now or before: the call's reference may be the last one.
    std::vector<std::shared_ptr<Transfer>> dropped;
    dropped.push_back(std::move(transfer));
    drop(std::move(dropped));
}

// The waiting commands run as tasks whose waits an abort ends; the transfer stays alive while they wait.
void HttpPlugin::fetch_send(framework::PluginCall& call) {
    auto named = waiting_call(call);
    if (!named) return;
    auto [key, transfer] = std::move(*named);
    (void)app_->runtime().spawn([this, reply = call.call.reply, transfer = std::move(transfer),
                                 key](framework::TaskScope& scope) mutable {
        transfer->start();
        auto head = transfer->head(scope);
        call_answered(key, std::move(transfer), !head);
        answer(reply, head ? Result<Json>(head_json(*head, key.second)) : Result<Json>(error(head.error())));
    });
}

void HttpPlugin::fetch_read_body(framework::PluginCall& call) {
    auto named = waiting_call(call);
    if (!named) return;
    auto [key, transfer] = std::move(*named);
    (void)app_->runtime().spawn([this, reply = call.call.reply, transfer = std::move(transfer),
                                 key](framework::TaskScope& scope) mutable {
        auto piece = transfer->read(scope, kPieceLimit);
        // The last piece says it is the last, which spares the page a round trip for the end.
        const bool done = !piece || !*piece || transfer->drained();
        call_answered(key, std::move(transfer), done);
        if (!piece) return answer(reply, Result<void>(error(piece.error())));
        if (!*piece) return answer(reply, Result<Json>(Json{{"data", ""}, {"done", true}}));
        const std::string& bytes = **piece;
        std::string data = base64_encode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        answer(reply, Result<Json>(Json{{"data", std::move(data)}, {"done", done}}));
    });
}

void HttpPlugin::fetch_cancel(framework::PluginCall& call) {
    run_now<RidArgs>(call, [&](const RidArgs& args) -> Result<void> {
        const RequestKey key{call.call.window, args.rid};
        std::shared_ptr<Transfer> transfer;
        bool unread = false;
        {
            std::lock_guard lock(mutex_);
            auto found = requests_.find(key);
            if (found == requests_.end()) return error(unknown_request(args.rid));
            found->second.cancelled = true;
            transfer = found->second.transfer;
            unread = found->second.waiting == 0;
        }
        transfer->cancel();
        // With calls waiting, the last of them to answer "Request cancelled" forgets the request.
        if (unread) forget(key, transfer);
        return {};
    });
}

void HttpPlugin::fetch_cancel_body(framework::PluginCall& call) {
    run_now<RidArgs>(call, [&](const RidArgs& args) -> Result<void> {
        const RequestKey key{call.call.window, args.rid};
        std::shared_ptr<Transfer> transfer;
        {
            std::lock_guard lock(mutex_);
            auto found = requests_.find(key);
            if (found == requests_.end()) return {};
            transfer = found->second.transfer;
        }
        forget(key, transfer);
        return {};
    });
}

}  // namespace talvero::plugins::http
