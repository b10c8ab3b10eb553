/*
 * Decides, at the moment curl wants a socket, whether the address may be connected to. A check is
 * built for the first request or for a redirect, then attached with watch; curl calls back with
 * the object's pointer, and a refusal is kept for the caller to read after the transfer.
 */
#include "plugins/http/connection_check.hpp"

#include <sys/socket.h>

#include <algorithm>

#include "plugins/http/redirect_hop.hpp"

namespace talvero::plugins::http {

ConnectionCheck ConnectionCheck::first_request(const std::vector<std::string>& checked_addresses) {
    std::vector<AddressClass> allowed;
    // An empty list leaves no class but the internet allowed.
    for (const auto& address : checked_addresses) allowed.push_back(classify_address(address));
    return ConnectionCheck(std::move(allowed), std::nullopt);
}

ConnectionCheck ConnectionCheck::redirect(AddressClass start) { return ConnectionCheck({start}, start); }

void ConnectionCheck::watch(CURL* handle) {
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, &ConnectionCheck::open_socket);
    // Hands curl this object's address, so it must not be moved or copied away from while the
    // handle uses it.
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETDATA, this);
}

std::optional<std::string> ConnectionCheck::refused(AddressClass to) const {
    if (to == AddressClass::internet || std::find(allowed_.begin(), allowed_.end(), to) != allowed_.end()) {
        return std::nullopt;
    }
    if (redirect_start_) return refused_class(to, *redirect_start_);
    return "Request refused: its host now leads to a " + std::string(describe(to)) +
           " address, which it did not when it was checked";
}

curl_socket_t ConnectionCheck::open_socket(void* self, curlsocktype, curl_sockaddr* address) {
    auto* check = static_cast<ConnectionCheck*>(self);
    if (auto refusal = check->refused(classify_address(address->addr))) {
        // With several addresses refused, the last reason stays.
        check->refusal_ = std::move(refusal);
        return CURL_SOCKET_BAD;
    }
    return socket(address->family, address->socktype, address->protocol);
}

}  // namespace talvero::plugins::http
