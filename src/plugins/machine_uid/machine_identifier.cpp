/*
 * Derives the identifier from the first source whose first line passes as a machine id; sources
 * that cannot be read or hold something else are skipped in turn. That id keys an HMAC over the
 * application identifier, so two applications on one machine get different results.
 */
#include "plugins/machine_uid/machine_identifier.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>

namespace talvero::plugins::machine_uid {

namespace {

// A machine id is 32 lowercase hex digits on one line; anything else is not one.
bool is_machine_id(const std::string& text) {
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

}  // namespace

Result<std::string> machine_identifier(const std::string& app_identifier,
                                       const std::vector<std::filesystem::path>& sources) {
    // A repeated call returns 1, so only a negative result is a failure.
    if (sodium_init() < 0) return error("Machine identifier unavailable");
    for (const auto& source : sources) {
        std::ifstream in(source);
        std::string id;
        // getline drops the newline, so a line of 32 digits passes the length check.
        if (!in || !std::getline(in, id) || !is_machine_id(id)) continue;
        std::array<unsigned char, crypto_auth_hmacsha256_BYTES> digest{};
        crypto_auth_hmacsha256_state state;
        crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(id.data()), id.size());
        crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(app_identifier.data()),
                                      app_identifier.size());
        crypto_auth_hmacsha256_final(&state, digest.data());
        constexpr std::size_t kIdentifierBytes = 16;
        // 16 of the digest's 32 bytes give 32 digits; the extra place holds the terminating null
        // that sodium_bin2hex writes.
        std::array<char, kIdentifierBytes * 2 + 1> hex{};
        sodium_bin2hex(hex.data(), hex.size(), digest.data(), kIdentifierBytes);
        return std::string(hex.data());
    }
    return error("Machine identifier unavailable");
}

}  // namespace talvero::plugins::machine_uid
