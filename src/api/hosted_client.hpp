#pragma once

#include <optional>
#include <string>

#include "api/api_host.hpp"
#include "api/http_client.hpp"
#include "api/records.hpp"
#include "common/result.hpp"

// The machinery every hosted request shares: the service's address and token from the environment, read at
// each call; the error texts; and the per-user configuration fetch.

namespace talvero::api {

struct ServiceAccess {
    std::string base_url;      // APP_ENDPOINT as given
    std::string access_token;  // API_ACCESS_KEY
    std::string authorization() const { return "Bearer " + access_token; }
};

// APP_ENDPOINT, then API_ACCESS_KEY; a variable that is unset or not valid UTF-8 fails with its own text.
Result<ServiceAccess> read_service_access();

std::string without_trailing_slashes(std::string url);

// A send failure as the configuration fetch and the catalog commands report it: cut before " for url ("
// when the text names a URL, so the address does not reach the user.
std::string cleaned_send_error(const std::string& client_error);

// The reply body as text; a body that broke off is "Unknown server error".
std::string error_body_text(const HttpResponse& response);

enum class DetailOrder { ErrorFirst, MessageFirst };

// "Server error (<code> <reason>): <detail>", the detail being the body's `error` or `message` text (in
// the given order of preference), else the whole body.
std::string server_error_text(const HttpResponse& response, DetailOrder order = DetailOrder::ErrorFirst);

// GET <APP_ENDPOINT>/api/response with this user's credentials; provider and model only when a model is
// selected.
Result<ApiResponseConfig> fetch_api_response_config(ApiHost& host, const std::optional<std::string>& provider,
                                                    const std::optional<std::string>& model);

// The provider and model this user has selected (both unset when none is) and the configuration fetched
// for them: where every request on the user's behalf starts.
struct SelectedModelConfig {
    std::optional<std::string> provider;
    std::optional<std::string> model;
    ApiResponseConfig config;
};

Result<SelectedModelConfig> fetch_selected_model_config(ApiHost& host);

}  // namespace talvero::api
