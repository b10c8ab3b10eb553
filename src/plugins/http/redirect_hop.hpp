#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "plugins/http/address_class.hpp"

namespace talvero::plugins::http {

// Where one request of a redirect walk goes.
struct HopTarget {
    std::string url;
    std::string scheme;
    // In the ASCII form curl resolves and connects to (an international name as its xn-- form), an IPv6
    // address without its brackets.
    std::string host;
    long port = 0;

    // Same scheme, host and port: credentials the page gave for the first go only to hops like this.
    bool same_origin(const HopTarget& other) const;
};

// The request's own URL, read as curl reads it (a URL without a scheme is taken as http).
Result<HopTarget> read_hop_target(std::string_view url);
// Where a Location header leads from the URL it came from; only http and https are followed.
Result<HopTarget> redirect_target(const HopTarget& from, std::string_view location);

// The addresses a host leads to here: the host itself when it is an address, what the resolver answers for
// a name, and nothing when the name does not resolve on this machine.
std::vector<std::string> resolve_host(const std::string& host);

// The class a walk starts in: that of the first request's addresses when they all agree, else the
// internet, the strictest start (so too when its host did not resolve here).
AddressClass start_class(const std::vector<std::string>& addresses);
// Why a later hop may not lead to an address of class `hop`: it is in the user's own networks and in another
// class than the start. None when it may.
std::optional<std::string> refused_class(AddressClass hop, AddressClass start);
// The same for the addresses a hop's host resolved to: why one of them may not be requested.
std::optional<std::string> refused_hop(const std::vector<std::string>& addresses, AddressClass start);

}  // namespace talvero::plugins::http
