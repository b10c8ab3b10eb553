#pragma once

#include <string_view>

struct sockaddr;

namespace talvero::plugins::http {

// Where an address leads, as far as a redirect is concerned: the user's own machine, their local networks,
// or the internet.
enum class AddressClass { internet, loopback, private_network, link_local };

// The class of a connected or about-to-be-connected address (IPv4 or IPv6; an IPv6 address that carries an
// IPv4 address, mapped, compatible or behind the NAT64 prefix, counts as that IPv4 address). Anything else,
// and an address that does not read, counts as the internet.
AddressClass classify_address(const sockaddr& address);
// The same for an address written as text ("127.0.0.1", "::1").
AddressClass classify_address(std::string_view text);

std::string_view describe(AddressClass address_class);

}  // namespace talvero::plugins::http
