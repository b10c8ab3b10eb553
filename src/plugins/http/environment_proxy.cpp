/*
 * Works out from environment variables which proxy a request uses, if any. The proxy is looked up
 * first, from the scheme's own variable to the general ones, and the exception list is read only
 * when one was found. Each exception entry is then matched either as a host name or as an address
 * range, depending on what the host itself is.
 */
#include "plugins/http/environment_proxy.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "plugins/http/ascii_case.hpp"

namespace talvero::plugins::http {

namespace {

std::optional<std::string> variable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // Unset and set to nothing stay apart, since an empty variable still ends the search for a
    // value.
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::string upper(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

// An address as its bytes (4 or 16 of them), or none when the text is no address.
std::optional<std::array<std::uint8_t, 16>> address_bytes(std::string_view text, int family) {
    std::array<std::uint8_t, 16> bytes{};
    const std::string copy(text);
    if (inet_pton(family, copy.c_str(), bytes.data()) != 1) return std::nullopt;
    return bytes;
}

// Whether `address` lies in `entry` ("address" or "address/bits") of the same family.
bool address_in(std::string_view address, std::string_view entry, int family) {
    const int size = family == AF_INET ? 4 : 16;
    int bits = size * 8;
    if (const auto slash = entry.find('/'); slash != std::string_view::npos) {
        const std::string_view count = entry.substr(slash + 1);
        int parsed = 0;
        const auto [end, fault] = std::from_chars(count.data(), count.data() + count.size(), parsed);
        // The whole count must be a number that fits the family: /33 on an IPv4 entry or /8x
        // matches nothing.
        if (fault != std::errc() || end != count.data() + count.size() || parsed > bits) return false;
        // "/0" would name every address; as an exact address it names one.
        if (parsed > 0) bits = parsed;
        entry = entry.substr(0, slash);
    }
    const auto host = address_bytes(address, family);
    const auto network = address_bytes(entry, family);
    if (!host || !network) return false;
    const int whole = bits / 8;
    if (std::memcmp(host->data(), network->data(), static_cast<std::size_t>(whole)) != 0) return false;
    const int rest = bits % 8;
    if (rest == 0) return true;
    const auto mask = static_cast<std::uint8_t>(0xff << (8 - rest));
    // A remainder means bits is below the full width, so this index stays inside the address.
    return ((*host)[whole] & mask) == ((*network)[whole] & mask);
}

bool names_host(std::string_view entry, std::string_view name) {
    if (entry.ends_with('.')) entry.remove_suffix(1);
    if (entry.starts_with('.')) entry.remove_prefix(1);
    if (entry.empty()) return false;
    if (entry.size() == name.size()) return ignoring_case_equal(entry, name);
    return entry.size() < name.size() && name[name.size() - entry.size() - 1] == '.' &&
           ignoring_case_equal(entry, name.substr(name.size() - entry.size()));
}

}  // namespace

bool no_proxy_names(std::string_view list, std::string_view host) {
    // The star works only as the entire list; inside a longer one it is an ordinary entry.
    if (list == "*") return true;
    if (host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);
    if (host.empty()) return false;
    // The host's kind is settled once. An address is never matched by suffix, so an entry "1.1"
    // does not name 10.0.1.1.
    const int family = address_bytes(host, AF_INET)    ? AF_INET
                       : address_bytes(host, AF_INET6) ? AF_INET6
                                                       : AF_UNSPEC;
    if (family == AF_UNSPEC && host.ends_with('.')) host.remove_suffix(1);
    std::size_t at = 0;
    while (at < list.size()) {
        const std::size_t end = std::min(list.find_first_of(", \t", at), list.size());
        const std::string_view entry = list.substr(at, end - at);
        // Steps over the separator; after the last entry this passes the end and stops the loop.
        at = end + 1;
        if (entry.empty()) continue;
        if (family == AF_UNSPEC ? names_host(entry, host) : address_in(host, entry, family)) return true;
    }
    return false;
}

std::string environment_proxy(std::string_view scheme, std::string_view host) {
    const std::string lower_name = std::string(scheme) + "_proxy";
    auto proxy = variable(lower_name);
    if (!proxy && scheme != "http") proxy = variable(upper(lower_name));
    if (!proxy) proxy = variable("all_proxy");
    if (!proxy) proxy = variable("ALL_PROXY");
    // A variable set to nothing asks for a direct connection, even when a later one holds a proxy.
    if (!proxy || proxy->empty()) return {};
    auto exceptions = variable("no_proxy");
    // Read only if the lower-case name is unset; an empty no_proxy therefore hides NO_PROXY.
    if (!exceptions) exceptions = variable("NO_PROXY");
    if (exceptions && no_proxy_names(*exceptions, host)) return {};
    return *proxy;
}

}  // namespace talvero::plugins::http
