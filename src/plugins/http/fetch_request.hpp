#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/json.hpp"
#include "common/result.hpp"

namespace talvero::plugins::http {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request as the page's fetch describes it, checked and ready to send.
struct FetchRequest {
    std::string method;
    std::string url;
    HeaderList headers;
    std::vector<std::uint8_t> body;
    // Redirects followed before giving up; 0 follows none and answers the redirect itself.
    std::uint32_t max_redirections = 20;
    std::optional<std::uint64_t> connect_timeout_ms;
};

// Reads the fetch command's `clientConfig`: {method, url, headers: [[name, value]...], data (Base64 or
// null), maxRedirections?, connectTimeout? (ms)}. A method or header name that is no HTTP token, and a
// header value holding CR, LF or NUL (which could smuggle a header or a second request), fail with a text
// that names the fault.
Result<FetchRequest> read_fetch_request(const Json& client_config);

}  // namespace talvero::plugins::http
