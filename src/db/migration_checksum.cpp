/*
 * Hashes the script's exact bytes, so even a whitespace change alters the result.
 */
#include "db/migration_checksum.hpp"

#include <sodium.h>

#include <array>

namespace talvero::db {

std::string migration_checksum(std::string_view sql) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(sql.data()), sql.size());
    // One character more than the 64 digits, for the terminator sodium_bin2hex writes; pop_back
    // removes it.
    std::string hex(digest.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    hex.pop_back();
    return hex;
}

}  // namespace talvero::db
