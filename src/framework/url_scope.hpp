#pragma once

#include <string_view>

#include "common/result.hpp"
#include "framework/authority.hpp"

namespace talvero::framework {

// Whether the scopes admit the URL: it matches one of the allowed `url` patterns and none of the denied
// ones, command scopes and global scope taken together. Patterns are globs over the whole URL text, in which
// `*` (or `**`) matches any run of characters, slashes included. The scheme is compared without regard to
// case, and a text that does not begin with a scheme ("name:") matches nothing.
bool url_in_scope(const CommandScopes& scopes, std::string_view url);

// The HTTP plugin's check of a request URL: "url not allowed on the configured scope: {url}".
Result<void> check_request_url(const CommandScopes& scopes, std::string_view url);

// The check of a URL handed to the system to open: "Not allowed to open url {url}".
Result<void> check_open_url(const CommandScopes& scopes, std::string_view url);

}  // namespace talvero::framework
