#include "plugins/http/fetch_request.hpp"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "common/base64.hpp"
#include "common/json_read.hpp"
#include "common/record.hpp"

namespace talvero::plugins::http {

namespace {

struct ClientConfig {
    std::string method;
    std::string url;
    std::vector<std::vector<std::string>> headers;
    std::optional<std::string> data;
    std::optional<std::uint32_t> maxRedirections;
    std::optional<std::uint64_t> connectTimeout;
    static constexpr auto fields() {
        return std::tuple{field("method", &ClientConfig::method),
                          field("url", &ClientConfig::url),
                          field("headers", &ClientConfig::headers),
                          field("data", &ClientConfig::data),
                          field("maxRedirections", &ClientConfig::maxRedirections),
                          field("connectTimeout", &ClientConfig::connectTimeout)};
    }
};

// RFC 9110 token characters: what a method and a header name consist of.
bool is_token(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
    });
}

bool breaks_header_line(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

Result<FetchRequest> read_fetch_request(const Json& client_config) {
    auto config = read_record<ClientConfig>(client_config);
    if (!config) return error("invalid args for command `fetch`: " + config.error() + " in `clientConfig`");
    if (!is_token(config->method)) return error("Invalid HTTP method: " + config->method);
    FetchRequest request{config->method,        config->url, {}, {}, config->maxRedirections.value_or(20),
                         config->connectTimeout};
    for (const auto& header : config->headers) {
        if (header.size() != 2) return error("A header must be a [name, value] pair");
        if (!is_token(header[0])) return error("Invalid header name: " + header[0]);
        if (breaks_header_line(header[1])) {
            return error("Invalid header value for " + header[0] + ": CR, LF and NUL are not allowed");
        }
        request.headers.emplace_back(header[0], header[1]);
    }
    if (config->data) {
        auto body = base64_decode(*config->data);
        if (!body) return error("The request body is not Base64: " + body.error());
        request.body = std::move(body).value();
    }
    return request;
}

}  // namespace talvero::plugins::http
