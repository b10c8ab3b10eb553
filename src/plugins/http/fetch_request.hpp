#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/json.hpp"
#include "common/result.hpp"
#include "framework/held_bytes.hpp"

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

// What a page answers when bytes it named by their held reference are no longer held: it then sends them.
inline constexpr std::string_view kHeldBytesGone = "The held bytes are no longer available";

// The bytes held under a reference for the calling window, taken out of the store; null when none are.
using TakeHeldBytes = std::function<framework::HeldBytes::Bytes(std::string_view reference)>;

// Reads the fetch command's `clientConfig`: {method, url, headers: [[name, value]...], data,
// maxRedirections?, connectTimeout? (ms)}. `data` is null, Base64 text, or the body's parts in order, each
// Base64 text or {"held": reference} for bytes the host sent the page in an event and still holds. A method
// or header name that is no HTTP token, and a header value holding CR, LF or NUL (which could smuggle a
// header or a second request), fail with a text that names the fault; a reference to bytes no longer held
// fails with kHeldBytesGone.
Result<FetchRequest> read_fetch_request(const Json& client_config, const TakeHeldBytes& take_held);

}  // namespace talvero::plugins::http
