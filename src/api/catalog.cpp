/*
 * Sends one HTTP request per call to the hosted service and turns the reply into a typed value or
 * an error text. Each public function reads the service access first, then, where its endpoint
 * uses them, the stored credentials and the machine identifier; a missing required one ends the
 * call before anything is sent. The request then goes to send_and_read, which checks transport,
 * status, body and JSON shape in that order. A CatalogCall constant supplies the error wording for
 * the endpoint.
 */
#include "api/catalog.hpp"

#include <optional>

#include "api/hosted_client.hpp"
#include "api/http_client.hpp"
#include "api/http_status.hpp"
#include "api/secure_storage.hpp"
#include "common/json_read.hpp"
#include "common/strict_json.hpp"

namespace talvero::api {

namespace {

// The error contexts of one command.
struct CatalogCall {
    // Both prefixes end in a colon and a space because the cause is appended directly: the models
    // prefix and a cause "timed out" give "Failed to make models request: timed out".
    const char* send_failure;
    const char* parse_failure;
    DetailOrder detail_order = DetailOrder::ErrorFirst;
};

constexpr CatalogCall kModels{"Failed to make models request: ", "Failed to parse models response: "};
constexpr CatalogCall kPrompts{"Failed to make prompts request: ", "Failed to parse prompts response: "};
constexpr CatalogCall kSystemPrompt{"Failed to make system prompt request: ",
                                    "Failed to parse system prompt response: "};
// The only call that asks server_error_text for MessageFirst; the others keep the default order.
constexpr CatalogCall kActivity{
    "Failed to request activity: ", "Failed to parse activity response: ", DetailOrder::MessageFirst};

// Sends the request and reads a 2xx body as T; every failure carries the command's context.
template <class T>
Result<T> send_and_read(ApiHost& host, const HttpRequest& request, const CatalogCall& call) {
    HttpClient client(host.http_timeouts());
    auto response = client.send(request);
    if (!response) return error(call.send_failure + cleaned_send_error(response.error()));
    // The status is checked before body_error, so a refusal by the server is reported through
    // server_error_text, without either prefix, even when body_error is set as well.
    if (!is_success(response->status)) return error(server_error_text(*response, call.detail_order));
    if (response->body_error) return error(call.parse_failure + *response->body_error);
    auto json = parse_strict(response->body);
    if (!json) return error(call.parse_failure + json.error());
    // parse_strict has only shown that the body is JSON; this step checks that it has the shape of
    // T. Both failures share the parse prefix.
    auto value = read_value<T>(*json);
    if (!value) return error(call.parse_failure + value.error());
    return std::move(value.value());
}

// Leaves headers and body unset; the caller adds what its endpoint takes.
HttpRequest post(std::string url) {
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = std::move(url);
    return request;
}

// The headers that name this user, machine and version to the service, after Content-Type and Authorization.
std::vector<HttpHeader> identifying_headers(const ServiceAccess& access, const std::string& license_key,
                                            const std::string& instance, const std::string& machine_id,
                                            const std::string& version) {
    return {{"Content-Type", "application/json"}, {"Authorization", access.authorization()},
            {"license_key", license_key},         {"instance", instance},
            {"machine_id", machine_id},           {"app_version", version}};
}

}  // namespace

Result<std::vector<Model>> fetch_models(ApiHost& host) {
    auto access = read_service_access();
    if (!access) return Error{access.error()};
    // Neither this result nor the machine identifier is required here: a failed lookup puts an
    // empty text in its headers and the request still goes out.
    auto credentials = get_stored_credentials(host);
    auto machine_id = host.machine_identifier();
    HttpRequest request = post(access->base_url + "/api/models");
    request.headers = identifying_headers(*access, credentials ? credentials->license_key : std::string(),
                                          credentials ? credentials->instance_id : std::string(),
                                          machine_id ? *machine_id : std::string(), host.app_version());
    auto reply = send_and_read<ModelsResponse>(host, request, kModels);
    if (!reply) return Error{reply.error()};
    return std::move(reply->models);
}

Result<TalveroPromptsResponse> fetch_prompts(ApiHost& host) {
    auto access = read_service_access();
    if (!access) return Error{access.error()};
    HttpRequest request = post(access->base_url + "/api/prompts");
    request.headers = {{"Content-Type", "application/json"}, {"Authorization", access->authorization()}};
    return send_and_read<TalveroPromptsResponse>(host, request, kPrompts);
}

Result<SystemPromptResponse> create_system_prompt(ApiHost& host, const CreateSystemPromptArgs& args) {
    auto access = read_service_access();
    if (!access) return Error{access.error()};
    auto credentials = get_stored_credentials(host);
    if (!credentials) return Error{credentials.error()};
    auto machine_id = host.machine_identifier();
    // A fixed text replaces the lookup's own error, so the caller does not learn the cause.
    if (!machine_id) return error("Machine identifier unavailable");
    HttpRequest request = post(access->base_url + "/api/prompt");
    request.headers = identifying_headers(*access, credentials->license_key, credentials->instance_id,
                                          *machine_id, host.app_version());
    // The replace handler turns ill-formed UTF-8 in the user's text into U+FFFD; the library's
    // default handler would throw out of this function instead.
    request.body = nlohmann::json{{"user_prompt", args.userPrompt}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    return send_and_read<SystemPromptResponse>(host, request, kSystemPrompt);
}

Result<Json> get_activity(ApiHost& host) {
    auto access = read_service_access();
    if (!access) return Error{access.error()};
    auto credentials = get_stored_credentials(host);
    if (!credentials) return Error{credentials.error()};
    auto machine_id = host.machine_identifier();
    // An identifier that was read but is empty counts as unavailable too.
    if (!machine_id || machine_id->empty()) return error("Machine identifier unavailable");
    HttpRequest request;
    request.method = HttpMethod::Get;
    // Slashes at the end of the base are cut first, so a base ending in "/" does not produce
    // "//api/activity".
    request.url = without_trailing_slashes(access->base_url) + "/api/activity";
    // These headers differ from identifying_headers: the instance id travels as `instance_name`,
    // and there is no Content-Type because this GET carries no body.
    request.headers = {{"Authorization", access->authorization()},
                       {"license_key", credentials->license_key},
                       {"instance_name", credentials->instance_id},
                       {"machine_id", *machine_id},
                       {"app_version", host.app_version()}};
    return send_and_read<Json>(host, request, kActivity);
}

}  // namespace talvero::api
