#include "plugins/http/address_class.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace talvero::plugins::http {

namespace {

AddressClass classify_ipv4(const std::uint8_t* bytes) {
    const std::uint8_t first = bytes[0];
    const std::uint8_t second = bytes[1];
    // 0.0.0.0/8 reaches the machine itself on Linux, as 127.0.0.0/8 does.
    if (first == 127 || first == 0) return AddressClass::loopback;
    // Besides the home and office ranges: 100.64.0.0/10, the carrier's shared space that mesh VPNs and
    // cloud metadata services live in, and 192.0.0.0/24, kept for protocol use inside a network.
    if (first == 10 || (first == 172 && (second & 0xf0) == 16) || (first == 192 && second == 168) ||
        (first == 100 && (second & 0xc0) == 64) || (first == 192 && second == 0 && bytes[2] == 0)) {
        return AddressClass::private_network;
    }
    if (first == 169 && second == 254) return AddressClass::link_local;
    return AddressClass::internet;
}

AddressClass classify_ipv6(const std::uint8_t* bytes) {
    // An IPv4 address inside IPv6 leads where that address does: the mapped form ::ffff:a.b.c.d, the
    // compatible form ::a.b.c.d (which takes in :: and ::1), and the NAT64 prefix 64:ff9b::/96, whose
    // translator forwards to the address inside.
    static constexpr std::array<std::uint8_t, 12> kMappedPrefix = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    static constexpr std::array<std::uint8_t, 12> kCompatiblePrefix{};
    static constexpr std::array<std::uint8_t, 12> kNat64Prefix = {0, 0x64, 0xff, 0x9b, 0, 0,
                                                                  0, 0,    0,    0,    0, 0};
    for (const auto& prefix : {kMappedPrefix, kCompatiblePrefix, kNat64Prefix}) {
        if (std::memcmp(bytes, prefix.data(), prefix.size()) == 0) return classify_ipv4(bytes + 12);
    }
    if ((bytes[0] & 0xfe) == 0xfc) return AddressClass::private_network;                 // fc00::/7
    if (bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80) return AddressClass::link_local;  // fe80::/10
    // fec0::/10, the site-local range that older networks still use.
    if (bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0xc0) return AddressClass::private_network;
    return AddressClass::internet;
}

}  // namespace

AddressClass classify_address(const sockaddr& address) {
    if (address.sa_family == AF_INET) {
        const auto& ipv4 = reinterpret_cast<const sockaddr_in&>(address);
        return classify_ipv4(reinterpret_cast<const std::uint8_t*>(&ipv4.sin_addr));
    }
    if (address.sa_family == AF_INET6) {
        const auto& ipv6 = reinterpret_cast<const sockaddr_in6&>(address);
        return classify_ipv6(ipv6.sin6_addr.s6_addr);
    }
    return AddressClass::internet;
}

AddressClass classify_address(std::string_view text) {
    const std::string address(text);
    in_addr ipv4{};
    if (inet_pton(AF_INET, address.c_str(), &ipv4) == 1) {
        return classify_ipv4(reinterpret_cast<const std::uint8_t*>(&ipv4));
    }
    in6_addr ipv6{};
    if (inet_pton(AF_INET6, address.c_str(), &ipv6) == 1) return classify_ipv6(ipv6.s6_addr);
    return AddressClass::internet;
}

std::string_view describe(AddressClass address_class) {
    switch (address_class) {
        case AddressClass::loopback:
            return "loopback";
        case AddressClass::private_network:
            return "private";
        case AddressClass::link_local:
            return "link-local";
        case AddressClass::internet:
            break;
    }
    return "public";
}

}  // namespace talvero::plugins::http
