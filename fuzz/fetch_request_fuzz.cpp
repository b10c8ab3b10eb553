// A page's fetch description as any JSON. What passes the checks can be written as request lines: methods
// and header names are HTTP tokens, and no header value can end its line or the request.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "plugins/http/fetch_request.hpp"

namespace {

bool is_token_char(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_token(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (!is_token_char(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

[[noreturn]] void fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const talvero::Json config =
        talvero::Json::parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (config.is_discarded()) return 0;
    // No bytes are held: a part naming a reference takes the path of bytes no longer held.
    const auto request = talvero::plugins::http::read_fetch_request(
        config, [](std::string_view) { return talvero::framework::HeldBytes::Bytes{}; });
    if (!request) {
        if (request.error().empty()) std::abort();
        return 0;
    }
    if (!is_token(request->method)) fail("a method that is no token", request->method);
    for (const auto& [name, value] : request->headers) {
        if (!is_token(name)) fail("a header name that is no token", name);
        if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
            fail("a header value that breaks its line", value);
    }
    return 0;
}
