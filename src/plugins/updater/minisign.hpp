#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace talvero::plugins::updater {

// An Ed25519 key as minisign writes it: the key's 8-byte id and its 32 bytes.
struct MinisignPublicKey {
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 32> key{};
};

// Reads the configured key: the Base64 text of a whole minisign public-key file (its "untrusted comment:"
// line, then the key line).
Result<MinisignPublicKey> parse_minisign_public_key(std::string_view configured);

// Checks a minisign signature file (its text, as `minisign -S` writes it) over exactly these bytes: the
// key id must be the key's, the signature must verify (over the bytes, or their BLAKE2b-512 hash for the
// pre-hashed kind), and so must the global signature over the trusted comment. Answers that comment, which
// the signer vouches for as much as for the bytes.
Result<std::string> verify_minisign(const MinisignPublicKey& key, std::string_view signature_file,
                                    std::string_view data);

}  // namespace talvero::plugins::updater
