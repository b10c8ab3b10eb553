#pragma once

#include <sodium.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/base64.hpp"

namespace talvero::testing {

// A minisign key pair made for one test, writing the files `minisign -G` and `minisign -S` would.
class MinisignSigner {
public:
    MinisignSigner() {
        if (sodium_init() < 0) throw std::runtime_error("libsodium did not start");
        crypto_sign_keypair(public_key_.data(), secret_key_.data());
        randombytes_buf(key_id_.data(), key_id_.size());
    }

    // The configured form: the Base64 text of the whole public-key file.
    std::string configured_public_key() const {
        const std::string file = "untrusted comment: minisign public key\n" +
                                 encode(std::string("Ed") + bytes(key_id_) + bytes(public_key_)) + "\n";
        return encode(file);
    }

    // The signature file over the data: the pre-hashed kind ("ED") as minisign writes by default, or the
    // legacy kind ("Ed") that signs the bytes themselves.
    std::string sign(std::string_view data, bool prehashed = true,
                     std::string_view trusted_comment = "timestamp:1765965600\tfile:talvero") const {
        std::string message(data);
        if (prehashed) {
            std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
            crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(data.data()),
                               data.size(), nullptr, 0);
            message = bytes(hash);
        }
        const std::string signature = detached(message);
        const std::string global = detached(signature + std::string(trusted_comment));
        return "untrusted comment: signature from minisign secret key\n" +
               encode(std::string(prehashed ? "ED" : "Ed") + bytes(key_id_) + signature) +
               "\ntrusted comment: " + std::string(trusted_comment) + "\n" + encode(global) + "\n";
    }

    static std::string encode(std::string_view text) {
        return base64_encode({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    }

private:
    template <std::size_t N>
    static std::string bytes(const std::array<std::uint8_t, N>& array) {
        return {reinterpret_cast<const char*>(array.data()), N};
    }

    std::string detached(std::string_view message) const {
        std::array<std::uint8_t, crypto_sign_BYTES> signature{};
        crypto_sign_detached(signature.data(), nullptr,
                             reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                             secret_key_.data());
        return bytes(signature);
    }

    std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> public_key_{};
    std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> secret_key_{};
    std::array<std::uint8_t, 8> key_id_{};
};

}  // namespace talvero::testing
