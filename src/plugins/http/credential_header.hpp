#pragma once

#include <string_view>

namespace talvero::plugins::http {

// Whether a request header carries a credential, which goes to no other origin than the one the page gave
// it for: Authorization, Proxy-Authorization and Cookie, and any header whose name says it holds a key, a
// token or a secret, as the providers' own headers do (x-api-key, x-goog-api-key, X-Auth-Token, ...).
bool carries_credential(std::string_view header_name);

}  // namespace talvero::plugins::http
