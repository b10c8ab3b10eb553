/*
 * Builds the JSON bodies of the error and activity reports and posts them to the hosted service
 * from detached work. Each entry point moves its arguments into a closure and returns; the closure
 * collects a ReportContext, builds its body from that and its captures, and hands it to
 * post_report. The result of the post is dropped, so neither a missing context nor a failed
 * request reaches the caller.
 */
#include "api/reports.hpp"

#include <utility>

#include "api/hosted_client.hpp"
#include "api/http_client.hpp"
#include "api/secure_storage.hpp"

namespace talvero::api {

namespace {

// What both reports need before they send; none when any of it is missing.
struct ReportContext {
    ServiceAccess access;
    StoredCredentials credentials;
    std::string machine_id;
};

// Stops at the first missing part. get_stored_credentials takes the storage lock, which is not
// recursive, so this must not run while that lock is held.
std::optional<ReportContext> report_context(ApiHost& host) {
    auto access = read_service_access();
    if (!access) return std::nullopt;
    auto credentials = get_stored_credentials(host);
    if (!credentials) return std::nullopt;
    auto machine_id = host.machine_identifier();
    // An empty identifier counts as missing, so a report never carries a blank machine_id.
    if (!machine_id || machine_id->empty()) return std::nullopt;
    return ReportContext{std::move(access.value()), std::move(credentials.value()),
                         std::move(machine_id.value())};
}

// Reports go to the base address without its trailing slashes; their bodies have sorted member names.
Result<HttpResponse> post_report(ApiHost& host, const ServiceAccess& access, const std::string& path,
                                 const nlohmann::json& body) {
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = without_trailing_slashes(access.base_url) + path;
    request.headers = {{"Authorization", access.authorization()}, {"Content-Type", "application/json"}};
    // The replace handler matters for error texts that quote foreign bytes: invalid UTF-8 becomes
    // U+FFFD, where the default handler would throw.
    request.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    HttpClient client(host.http_timeouts());
    return client.send(request);
}

}  // namespace

void report_api_error(ApiHost& host, std::string endpoint, std::string error_message,
                      std::optional<std::string> provider, std::optional<std::string> model) {
    // The closure owns its texts because it can outlive this call, and it uses the host passed to
    // it rather than capturing the outer reference.
    host.spawn_detached([endpoint = std::move(endpoint), error_message = std::move(error_message),
                         provider = std::move(provider), model = std::move(model)](ApiHost& host) {
        auto context = report_context(host);
        if (!context) return;
        const auto& selected = context->credentials.selected_model;
        // Model and provider fall back separately: a given provider without a model is sent with
        // the selected model's name. A given but empty text counts as given.
        nlohmann::json body = {
            {"app_version", host.app_version()},
            {"endpoint", endpoint},
            {"error_message", error_message},
            {"instance", context->credentials.instance_id},
            {"license_key", context->credentials.license_key},
            {"machine_id", context->machine_id},
            {"model", model      ? *model
                      : selected ? selected->model
                                 : std::string()},
            {"provider", provider   ? *provider
                         : selected ? selected->provider
                                    : std::string()},
        };
        // A failed report has nowhere to go: the levelled diagnostics have no sink in this program.
        (void)post_report(host, context->access, "/api/error", body);
    });
}

void user_activity(ApiHost& host, std::string configured_model, std::string app_version,
                   std::optional<nlohmann::json> usage) {
    host.spawn_detached([configured_model = std::move(configured_model), app_version = std::move(app_version),
                         usage = std::move(usage)](ApiHost& host) {
        auto context = report_context(host);
        if (!context) return;
        const auto& selected = context->credentials.selected_model;
        // Here the selected model wins and configured_model is the fallback, the reverse of the
        // error report's order.
        nlohmann::json body = {
            {"ai_model", selected ? selected->model : configured_model},
            {"app_version", app_version},
            {"instance", context->credentials.instance_id},
            {"license", context->credentials.license_key},
            {"machine_id", context->machine_id},
        };
        if (usage) body["usage"] = *usage;
        (void)post_report(host, context->access, "/api/activity", body);
    });
}

}  // namespace talvero::api
