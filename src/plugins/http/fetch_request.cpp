/*
 * Turns the JSON of a fetch call into a FetchRequest or an error text. The fields are decoded
 * first, then the method, the headers and last the body are checked, and the first fault ends the
 * reading. Text and held parts of the body are joined into one buffer. Reading a held reference
 * takes the bytes out of their store, so with the body last, a call refused for its method or a
 * header has taken none.
 */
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
    std::optional<Json> data;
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
    // The empty test is needed because all_of is true for an empty range.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
    });
}

bool breaks_header_line(std::string_view value) {
    // The length 3 keeps the NUL in the set; a view built from the literal alone would end before
    // it and find only CR and LF.
    return value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// `text` must be a JSON string, since get_ref throws on another type; read_body tests that before
// each call. When decoding fails, `body` is left as it was.
Result<void> append_base64(const Json& text, std::vector<std::uint8_t>& body) {
    auto bytes = base64_decode(text.get_ref<const std::string&>());
    if (!bytes) return error("The request body is not Base64: " + bytes.error());
    // The first bytes are moved in, which spares a copy when the body is a single text.
    if (body.empty()) {
        body = std::move(bytes).value();
    } else {
        body.insert(body.end(), bytes->begin(), bytes->end());
    }
    return {};
}

// Each text part is decoded by itself, so padding may end any of them: "QUI=" followed by a held
// part gives the bytes AB and then the held ones. An empty list gives an empty body.
Result<std::vector<std::uint8_t>> read_body(const Json& data, const TakeHeldBytes& take_held) {
    std::vector<std::uint8_t> body;
    if (data.is_string()) {
        if (auto read = append_base64(data, body); !read) return error(read.error());
        return body;
    }
    if (!data.is_array()) return error("The request body must be Base64 text or a list of parts");
    for (const Json& part : data) {
        if (part.is_string()) {
            if (auto read = append_base64(part, body); !read) return error(read.error());
            continue;
        }
        // For a part that is no object, `held` is only a placeholder; the check below tests
        // is_object first and so never dereferences it.
        const auto held = part.is_object() ? part.find("held") : part.end();
        if (!part.is_object() || held == part.end() || !held->is_string()) {
            return error("A part of the request body must be Base64 text or {\"held\": reference}");
        }
        const auto bytes = take_held(held->get_ref<const std::string&>());
        if (!bytes) return error(std::string(kHeldBytesGone));
        body.insert(body.end(), bytes->begin(), bytes->end());
    }
    return body;
}

}  // namespace

Result<FetchRequest> read_fetch_request(const Json& client_config, const TakeHeldBytes& take_held) {
    auto config = read_record<ClientConfig>(client_config);
    if (!config) return error("invalid args for command `fetch`: " + config.error() + " in `clientConfig`");
    if (!is_token(config->method)) return error("Invalid HTTP method: " + config->method);
    // Every member is set here, so the struct's own default of 20 does not apply and is repeated;
    // an explicit 0 stays 0. The URL is passed on as given, and HttpPlugin::fetch checks it
    // against the scope afterwards.
    FetchRequest request{config->method,        config->url, {}, {}, config->maxRedirections.value_or(20),
                         config->connectTimeout};
    for (const auto& header : config->headers) {
        if (header.size() != 2) return error("A header must be a [name, value] pair");
        if (!is_token(header[0])) return error("Invalid header name: " + header[0]);
        if (breaks_header_line(header[1])) {
            return error("Invalid header value for " + header[0] + ": CR, LF and NUL are not allowed");
        }
        // A name given twice stays two headers, in the page's order.
        request.headers.emplace_back(header[0], header[1]);
    }
    if (config->data) {
        auto body = read_body(*config->data, take_held);
        if (!body) return error(body.error());
        request.body = std::move(body).value();
    }
    return request;
}

}  // namespace talvero::plugins::http
