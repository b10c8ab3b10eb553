/*
 * Answers a page's analytics commands and posts its events as JSON to the configured host. handle
 * picks a method by command name; capture, identify and alias decode their arguments and go
 * through send, which posts from a spawned task and answers the page when the request has ended,
 * or at once when there is no key. Events carry an identifier kept in one file of the data
 * directory, and id_mutex_ guards that file. init has to run before the commands that use the file
 * or a task, since both are reached through app_.
 */
#include "plugins/analytics/analytics_plugin.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <tuple>
#include <utility>

#include "common/atomic_file.hpp"
#include "common/file_text.hpp"
#include "common/record.hpp"
#include "plugins/http/transfer.hpp"
#include "plugins/support/plugin_command.hpp"

namespace talvero::plugins::analytics {

namespace {

constexpr const char* kDistinctIdFile = "analytics_distinct_id";

struct CaptureArgs {
    std::string event;
    std::optional<Json> properties;
    static constexpr auto fields() {
        return std::tuple{field("event", &CaptureArgs::event), field("properties", &CaptureArgs::properties)};
    }
};

struct IdentifyArgs {
    std::string distinctId;
    std::optional<Json> properties;
    static constexpr auto fields() {
        return std::tuple{field("distinctId", &IdentifyArgs::distinctId),
                          field("properties", &IdentifyArgs::properties)};
    }
};

struct AliasArgs {
    std::string alias;
    static constexpr auto fields() { return std::tuple{field("alias", &AliasArgs::alias)}; }
};

// A random version-4 UUID, the form the analytics service expects of an anonymous identifier.
std::string random_uuid() {
    std::random_device source;
    std::array<std::uint8_t, 16> bytes{};
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(source());
    // The version and variant bits replace random ones: 0xab in byte 6 becomes 0x4b, and 0xff in
    // byte 8 becomes 0xbf.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes go in before bytes 4, 6, 8 and 10, which groups the 32 digits as 8-4-4-4-12.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        text += hex;
    }
    return text;
}

// Sends one event and waits for the whole answer; a failed transfer and a status of 400 or above
// both come back as errors.
Result<void> post_event(const framework::TaskScope& scope, const std::string& url, const Json& event) {
    std::string body = event.dump();
    http::FetchRequest request;
    request.method = "POST";
    request.url = url;
    request.headers = {{"Content-Type", "application/json"}};
    request.body.assign(body.begin(), body.end());
    http::Transfer transfer(std::move(request));
    transfer.start();
    auto head = transfer.head(scope);
    if (!head) return error("Failed to send the analytics event: " + head.error());
    // The content is dropped, but reading on to the empty piece that marks the end lets a failure
    // midway be reported.
    while (true) {
        auto piece = transfer.read(scope, 64 * 1024);
        if (!piece) return error("Failed to send the analytics event: " + piece.error());
        if (!*piece) break;
    }
    if (head->status >= 400) return error("The analytics service answered " + std::to_string(head->status));
    return {};
}

}  // namespace

AnalyticsPlugin::AnalyticsPlugin(AnalyticsConfig config) : config_(std::move(config)) {}

Result<void> AnalyticsPlugin::init(const framework::AppHandle& app) {
    app_ = app;
    return {};
}

bool AnalyticsPlugin::handle(framework::PluginCall& call) {
    static constexpr Command<AnalyticsPlugin> commands[] = {
        {"get_config", &AnalyticsPlugin::get_config}, {"get_distinct_id", &AnalyticsPlugin::get_distinct_id},
        {"capture", &AnalyticsPlugin::capture},       {"identify", &AnalyticsPlugin::identify},
        {"alias", &AnalyticsPlugin::alias},           {"reset", &AnalyticsPlugin::reset},
    };
    return run_command(*this, commands, call);
}

// One lock covers both the read and the write, so two first calls at once cannot make two
// identifiers. std::mutex is not recursive, so this method and store_distinct_id must not call
// each other while holding it.
Result<std::string> AnalyticsPlugin::distinct_id(bool fresh) {
    std::lock_guard lock(id_mutex_);
    auto directory = app_->data_dir();
    if (!directory) return error("Failed to get app data directory: " + directory.error());
    if (!fresh) {
        auto stored = read_file_if_present(*directory / kDistinctIdFile);
        if (!stored) return error("Failed to read the analytics identifier: " + stored.error());
        // An empty file counts as no identifier and is replaced by a new one.
        if (*stored && !(*stored)->empty()) return **stored;
    }
    std::string id = random_uuid();
    if (auto created = create_private_directories(*directory); !created) return error(created.error());
    if (auto written = write_file_atomically(*directory / kDistinctIdFile, id); !written)
        return error(written.error());
    return id;
}

Result<void> AnalyticsPlugin::store_distinct_id(const std::string& id) {
    std::lock_guard lock(id_mutex_);
    auto directory = app_->data_dir();
    if (!directory) return error("Failed to get app data directory: " + directory.error());
    if (auto created = create_private_directories(*directory); !created) return created;
    return write_file_atomically(*directory / kDistinctIdFile, id);
}

void AnalyticsPlugin::get_config(framework::PluginCall& call) {
    run_now<NoArgs>(call, [this](NoArgs) -> Result<Json> {
        return Json{{"apiKey", config_.api_key}, {"apiHost", config_.api_host}, {"options", config_.options}};
    });
}

// The key is not consulted here, so asking for the identifier can create the file even when no
// event is ever sent.
void AnalyticsPlugin::get_distinct_id(framework::PluginCall& call) {
    run_in_task<NoArgs>(*app_, call, [this](NoArgs) { return distinct_id(); });
}

// `as` is the identifier to send under; without it the task looks up the stored one when it runs.
// The task keeps `this`, so the plugin must outlive it, and it captures the reply itself because
// `call` is only a reference.
void AnalyticsPlugin::send(framework::PluginCall& call, std::string event, Json properties,
                           std::optional<std::string> as) {
    // Without a key the page gets null, not an error, so its calls need no special case.
    if (config_.api_key.empty()) {
        call.call.reply.resolve(nullptr);
        return;
    }
    (void)app_->runtime().spawn([this, reply = call.call.reply, event = std::move(event),
                                 properties = std::move(properties),
                                 as = std::move(as)](framework::TaskScope& scope) {
        auto id = as ? Result<std::string>(*as) : distinct_id();
        if (!id) return answer(reply, Result<void>(error(id.error())));
        // Properties that are not an object, such as an array, are sent as an empty object.
        Json body = {{"api_key", config_.api_key},
                     {"event", event},
                     {"distinct_id", *id},
                     {"properties", properties.is_object() ? properties : Json::object()}};
        answer(reply, post_event(scope, config_.api_host + "/capture/", body));
    });
}

void AnalyticsPlugin::capture(framework::PluginCall& call) {
    auto args = decode_args<CaptureArgs>(call);
    if (!args) return (void)call.call.reply.reject(args.error());
    send(call, args->event, args->properties.value_or(Json::object()));
}

void AnalyticsPlugin::identify(framework::PluginCall& call) {
    auto args = decode_args<IdentifyArgs>(call);
    if (!args) return (void)call.call.reply.reject(args.error());
    // send checks the key too, but by then the stored identifier would already have been
    // overwritten.
    if (config_.api_key.empty()) return (void)call.call.reply.resolve(nullptr);
    // Has to be read before the store below replaces it: with a1 in the file and u7 in the
    // arguments, the event goes out under u7 with a1 as $anon_distinct_id. The new identifier
    // stays stored even if the post then fails.
    auto anonymous = distinct_id();
    if (!anonymous) return (void)call.call.reply.reject(anonymous.error());
    if (auto stored = store_distinct_id(args->distinctId); !stored)
        return (void)call.call.reply.reject(stored.error());
    send(call, "$identify",
         {{"$anon_distinct_id", *anonymous}, {"$set", args->properties.value_or(Json::object())}},
         args->distinctId);
}

void AnalyticsPlugin::alias(framework::PluginCall& call) {
    auto args = decode_args<AliasArgs>(call);
    if (!args) return (void)call.call.reply.reject(args.error());
    send(call, "$create_alias", {{"alias", args->alias}});
}

// Posts nothing: it only writes a new identifier over the stored one, which later events then
// carry. With an empty key the file is left as it is.
void AnalyticsPlugin::reset(framework::PluginCall& call) {
    if (config_.api_key.empty()) return (void)call.call.reply.resolve(nullptr);
    run_in_task<NoArgs>(*app_, call, [this](NoArgs) -> Result<void> {
        auto fresh = distinct_id(true);
        if (!fresh) return error(fresh.error());
        return {};
    });
}

}  // namespace talvero::plugins::analytics
