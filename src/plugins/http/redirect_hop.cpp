/*
 * Works out where each request of a redirect walk goes and whether it may go there. curl's URL
 * parser reads the first URL, and then each Location against the target before it; both paths end
 * in target_of, so all targets have the same form and can be compared. Transfer::walk resolves
 * each target's host, takes the start class from the first request's addresses and tests those of
 * later hops against it. Nothing is kept here between calls: the walk carries the target and the
 * start class along.
 */
#include "plugins/http/redirect_hop.hpp"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "plugins/http/ascii_case.hpp"

namespace talvero::plugins::http {

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using OwnedUrl = std::unique_ptr<CURLU, UrlDeleter>;

// Strings from curl_url_get belong to the caller and must be released with curl_free.
struct PartDeleter {
    void operator()(char* part) const { curl_free(part); }
};

// None when the URL lacks the part or curl cannot give it in the form that `flags` ask for.
std::optional<std::string> part(CURLU* url, CURLUPart which, unsigned int flags = 0) {
    char* raw = nullptr;
    if (curl_url_get(url, which, &raw, flags) != CURLUE_OK) return std::nullopt;
    std::unique_ptr<char, PartDeleter> owned(raw);
    return std::string(owned.get());
}

// `subject` names the URL in a failure's text ("The URL", "Redirect refused: its Location").
Result<HopTarget> target_of(CURLU* url, const std::string& subject) {
    auto text = part(url, CURLUPART_URL);
    auto scheme = part(url, CURLUPART_SCHEME);
    auto written_host = part(url, CURLUPART_HOST);
    // With this flag curl fills in the scheme's usual port, so an http URL without a port and one
    // with :80 both give 80 and count as one origin. An unknown scheme without a written port has
    // no default and fails below.
    auto port = part(url, CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!text || !scheme || !written_host || !port) return error(subject + " names no host");
    // curl turns an international name into its xn-- form before it resolves it or compares it with a
    // proxy exception, through libidn2 and reading the name in the locale's encoding; this is the same
    // conversion, so a name it cannot make curl could not make either.
    auto host = part(url, CURLUPART_HOST, CURLU_PUNYCODE);
    if (!host) return error(subject + " names a host that has no ASCII form");
    // inet_pton in resolve_host takes no brackets. "[::1]" has 5 characters, so substr(1, 3)
    // leaves "::1"; Transfer::send puts brackets back where curl needs them.
    if (host->size() >= 2 && host->front() == '[' && host->back() == ']')
        *host = host->substr(1, host->size() - 2);
    // The scheme is lowered because same_origin and redirect_target compare it exactly.
    return HopTarget{std::move(*text), lower_ascii(*scheme), std::move(*host),
                     std::strtol(port->c_str(), nullptr, 10)};
}

// The family must be AF_INET or AF_INET6, which resolve_host ensures: any other would be read as
// IPv6. Empty when the conversion fails.
std::string address_text(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = {};
    const void* bytes =
        address->sa_family == AF_INET
            ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(address)->sin_addr)
            : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
    return inet_ntop(address->sa_family, bytes, text, sizeof text) != nullptr ? text : "";
}

}  // namespace

// The walk compares each hop with the first target, not with the hop before, so a walk that leaves
// the origin and comes back carries the credentials again.
bool HopTarget::same_origin(const HopTarget& other) const {
    return scheme == other.scheme && port == other.port && ignoring_case_equal(host, other.host);
}

Result<HopTarget> read_hop_target(std::string_view url) {
    OwnedUrl parsed(curl_url());
    // curl reads a C string, and a string_view need not end in NUL.
    const std::string text(url);
    if (!parsed) return error("Out of memory");
    if (auto code = curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(),
                                 CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME);
        code != CURLUE_OK) {
        return error(std::string("URL rejected: ") + curl_url_strerror(code));
    }
    return target_of(parsed.get(), "The URL");
}

Result<HopTarget> redirect_target(const HopTarget& from, std::string_view location) {
    OwnedUrl parsed(curl_url());
    const std::string text(location);
    if (!parsed) return error("Out of memory");
    // The base must be set first, as curl resolves the second set against what the handle holds:
    // from /a/b, the Location "c" leads to /a/c. No scheme is guessed, since target_of's text
    // already has one.
    if (curl_url_set(parsed.get(), CURLUPART_URL, from.url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return error("The URL names no host");
    }
    // A relative Location is read against the URL it came from; spaces and other bytes a URL cannot hold
    // are escaped, as browsers do.
    if (auto code = curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(),
                                 CURLU_URLENCODE | CURLU_ALLOW_SPACE | CURLU_NON_SUPPORT_SCHEME);
        code != CURLUE_OK) {
        return error(std::string("Redirect refused: its Location is no URL (") + curl_url_strerror(code) +
                     ")");
    }
    auto target = target_of(parsed.get(), "Redirect refused: its Location");
    if (!target) return error(target.error());
    // A relative Location has taken over the scheme of `from` by now, so this refuses only a
    // Location that names another scheme itself.
    if (target->scheme != "http" && target->scheme != "https") {
        return error("Redirect refused: it leads to a " + target->scheme +
                     " URL; only http and https are followed");
    }
    return target;
}

std::vector<std::string> resolve_host(const std::string& host) {
    // Sixteen bytes hold either family; only the success of the parse matters, not the bytes.
    in6_addr literal{};
    if (inet_pton(AF_INET, host.c_str(), &literal) == 1 || inet_pton(AF_INET6, host.c_str(), &literal) == 1) {
        // The text must stay unchanged: Transfer::send compares it with the host to see that no
        // pin is needed.
        return {host};
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type the resolver may list an address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // An empty list is no error yet, as a proxy may resolve the name itself; Transfer::walk fails
    // only when there is no proxy.
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return {};
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owned(found, &freeaddrinfo);
    std::vector<std::string> addresses;
    for (const addrinfo* at = found; at != nullptr; at = at->ai_next) {
        if (at->ai_family != AF_INET && at->ai_family != AF_INET6) continue;
        std::string text = address_text(at->ai_addr);
        // Repeats are dropped and the resolver's order is kept.
        if (!text.empty() && std::find(addresses.begin(), addresses.end(), text) == addresses.end()) {
            addresses.push_back(std::move(text));
        }
    }
    return addresses;
}

AddressClass start_class(const std::vector<std::string>& addresses) {
    // This must come before front(), which needs an element.
    if (addresses.empty()) return AddressClass::internet;
    const AddressClass first = classify_address(addresses.front());
    const bool agree = std::all_of(addresses.begin(), addresses.end(), [&](const std::string& address) {
        return classify_address(address) == first;
    });
    return agree ? first : AddressClass::internet;
}

std::optional<std::string> refused_class(AddressClass hop, AddressClass start) {
    // From an internet start only internet addresses pass; from any other class, that class passes
    // too.
    if (hop == AddressClass::internet || hop == start) return std::nullopt;
    return "Redirect refused: it leads to a " + std::string(describe(hop)) +
           " address, and the request began at a " + std::string(describe(start)) + " one";
}

// One refused address refuses the whole hop, whatever the others are, since a connection could go
// to any of them. An empty list is not refused here.
std::optional<std::string> refused_hop(const std::vector<std::string>& addresses, AddressClass start) {
    for (const auto& address : addresses) {
        if (auto refused = refused_class(classify_address(address), start)) return refused;
    }
    return std::nullopt;
}

}  // namespace talvero::plugins::http
