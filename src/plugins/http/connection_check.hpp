#pragma once

#include <curl/curl.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plugins/http/address_class.hpp"

namespace talvero::plugins::http {

// Where the direct connections of one request of a redirect walk may lead, held as curl opens each socket.
// curl resolves the host again itself, and its answer may not be the one checked before (a name that changed
// its answer in between, or one curl looks up in another form), so the address it is about to connect to is
// classed there. An address on the internet is always allowed.
class ConnectionCheck {
public:
    // The first request goes where its host's checked addresses led: into their classes.
    static ConnectionCheck first_request(const std::vector<std::string>& checked_addresses);
    // A later hop goes into the user's own networks only in the class the walk began in.
    static ConnectionCheck redirect(AddressClass start);

    // Has curl open the handle's sockets through this check, which must outlive the transfer. A refused
    // address gets no socket, and curl goes on to the next address it has.
    void watch(CURL* handle);
    // Why an address was refused, once one was.
    const std::optional<std::string>& refusal() const { return refusal_; }

private:
    ConnectionCheck(std::vector<AddressClass> allowed, std::optional<AddressClass> redirect_start)
        : allowed_(std::move(allowed)), redirect_start_(redirect_start) {}
    static curl_socket_t open_socket(void* self, curlsocktype purpose, curl_sockaddr* address);
    std::optional<std::string> refused(AddressClass to) const;

    // The classes of the user's own networks the connections may lead to.
    std::vector<AddressClass> allowed_;
    // The class the walk began in, for a later hop.
    std::optional<AddressClass> redirect_start_;
    std::optional<std::string> refusal_;
};

}  // namespace talvero::plugins::http
