#pragma once

#include <string>
#include <string_view>

namespace talvero::plugins::http {

// The proxy a request to `host` over `scheme` ("http" or "https") goes through, read from the environment
// the way curl reads it: "<scheme>_proxy" (for https also HTTPS_PROXY; for http only the lower-case name,
// since a web server may set HTTP_PROXY from a request header), then all_proxy or ALL_PROXY, unless
// no_proxy (or NO_PROXY) names the host. Empty when the request goes direct. `host` is as the URL writes
// it, an IPv6 address in brackets or not.
std::string environment_proxy(std::string_view scheme, std::string_view host);

// Whether a no_proxy list names the host: the list "*" names every host; an entry names a host name equal to
// it or ending in "." and it (a leading dot ignored), and an address equal to it or inside it when written as
// address/bits. Entries are separated by commas or blanks.
bool no_proxy_names(std::string_view list, std::string_view host);

}  // namespace talvero::plugins::http
