/*
 * Builds what hosted requests have in common: the service address and token, the error wording,
 * and the fetch of the user's configuration. fetch_selected_model_config reads the stored model
 * choice and hands it to fetch_api_response_config, which gathers token, machine identifier and
 * credentials, sends one GET and parses the reply. A step that fails ends the path at once with an
 * error text, so nothing is sent until the whole set is present.
 */
#include "api/hosted_client.hpp"

#include <cstdlib>

#include "api/http_status.hpp"
#include "api/secure_storage.hpp"
#include "common/json_read.hpp"
#include "common/strict_json.hpp"
#include "common/utf8.hpp"

namespace talvero::api {

namespace {

// Read at every call, never cached: a change of the environment takes effect at the next request.
std::optional<std::string> read_environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    // Copied at once, since a later change of the environment can invalidate the pointer getenv
    // returns.
    std::string text(value);
    if (to_valid_utf8(text) != text) return std::nullopt;
    return text;
}

// A missing name, a value of another type and a json that is no object, including the discarded
// value of a failed parse, give none; an empty string counts as found.
std::optional<std::string> string_member(const Json& json, const char* name) {
    if (!json.is_object()) return std::nullopt;
    auto found = json.find(name);
    if (found == json.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

}  // namespace

Result<ServiceAccess> read_service_access() {
    auto base_url = read_environment("APP_ENDPOINT");
    if (!base_url) {
        return error(
            "APP_ENDPOINT environment variable not set. Please ensure it's set during the build process.");
    }
    auto token = read_environment("API_ACCESS_KEY");
    if (!token) {
        return error(
            "API_ACCESS_KEY environment variable not set. Please ensure it's set during the build process.");
    }
    return ServiceAccess{*base_url, *token};
}

std::string without_trailing_slashes(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::string cleaned_send_error(const std::string& client_error) {
    if (client_error.find("url (") == std::string::npos) return client_error;
    // For example, "error sending request for url (U): timed out" becomes "error sending request";
    // the cause after the address goes with it.
    auto cut = client_error.find(" for url (");
    return cut == std::string::npos ? client_error : client_error.substr(0, cut);
}

std::string error_body_text(const HttpResponse& response) {
    if (response.body_error) return "Unknown server error";
    return to_valid_utf8(response.body);
}

std::string server_error_text(const HttpResponse& response, DetailOrder order) {
    std::string body = error_body_text(response);
    // The false argument makes a failed parse return a discarded value instead of throwing, so a
    // plain-text or HTML body falls through to the last choice below.
    Json json = Json::parse(body, nullptr, false);
    auto first = string_member(json, order == DetailOrder::ErrorFirst ? "error" : "message");
    auto second = string_member(json, order == DetailOrder::ErrorFirst ? "message" : "error");
    // With ErrorFirst, {"message":"busy"} gives "busy" and {"error":"full","message":"busy"} gives
    // "full"; {"code":7} has neither text, so the detail is that whole body.
    std::string detail = first ? *first : second ? *second : body;
    return "Server error (" + status_text(response.status) + "): " + detail;
}

Result<ApiResponseConfig> fetch_api_response_config(ApiHost& host, const std::optional<std::string>& provider,
                                                    const std::optional<std::string>& model) {
    auto access = read_service_access();
    if (!access) return Error{access.error()};
    auto machine_id = host.machine_identifier();
    // The cause is replaced by this fixed text, unlike the credential error below, which is passed
    // on as it is.
    if (!machine_id) return error("Machine identifier unavailable");
    auto credentials = get_stored_credentials(host);
    if (!credentials) return Error{credentials.error()};

    HttpRequest request;
    request.method = HttpMethod::Get;
    request.url = access->base_url + "/api/response";
    request.headers = {{"Content-Type", "application/json"},
                       {"Authorization", access->authorization()},
                       {"license_key", credentials->license_key},
                       {"instance", credentials->instance_id},
                       {"machine_id", *machine_id}};
    if (provider) request.headers.push_back({"provider", *provider});
    if (model) request.headers.push_back({"model", *model});

    HttpClient client(host.http_timeouts());
    auto response = client.send(request);
    if (!response) return error("Failed to fetch API config: " + cleaned_send_error(response.error()));
    // Status is checked before body_error, so an error reply that broke off is still reported with
    // its status.
    if (!is_success(response->status)) return error(server_error_text(*response));
    if (response->body_error) return error("Failed to parse API config response: " + *response->body_error);
    auto config = parse_record<ApiResponseConfig>(response->body);
    if (!config) return error("Failed to parse API config response: " + config.error());
    return std::move(config.value());
}

Result<SelectedModelConfig> fetch_selected_model_config(ApiHost& host) {
    // Read here for the model choice; the fetch below reads the credentials again for the license
    // key and instance.
    auto credentials = get_stored_credentials(host);
    if (!credentials) return Error{credentials.error()};
    SelectedModelConfig selected;
    if (credentials->selected_model) {
        selected.provider = credentials->selected_model->provider;
        selected.model = credentials->selected_model->model;
    }
    auto config = fetch_api_response_config(host, selected.provider, selected.model);
    if (!config) return Error{config.error()};
    selected.config = std::move(config.value());
    return selected;
}

}  // namespace talvero::api
