/*
 * Converts between bytes and padded Base64 text. Encoding takes three bytes at a time as four
 * 6-bit values; decoding collects 6-bit values in a small bit buffer and emits a byte whenever
 * eight bits are there.
 */
#include "common/base64.hpp"

#include <array>
#include <cstdio>

namespace talvero {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kNotInAlphabet = 0xff;

// Reverse table built at compile time. The marker 0xff cannot clash with a real value, as those
// end at 63.
constexpr std::array<std::uint8_t, 256> kSextets = [] {
    std::array<std::uint8_t, 256> sextets{};
    sextets.fill(kNotInAlphabet);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) sextets[static_cast<unsigned char>(kAlphabet[i])] = i;
    return sextets;
}();

Error invalid_character(char c, std::size_t offset) {
    char hex[8];
    // The cast keeps bytes above 0x7f from being sign-extended, so 0xe9 prints as 0xe9.
    std::snprintf(hex, sizeof hex, "0x%02x", static_cast<unsigned char>(c));
    return error("invalid Base64 character " + std::string(hex) + " at offset " + std::to_string(offset));
}

}  // namespace

std::string base64_encode(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t group = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        text += kAlphabet[group >> 18];
        text += kAlphabet[group >> 12 & 63];
        text += kAlphabet[group >> 6 & 63];
        text += kAlphabet[group & 63];
    }
    if (std::size_t rest = bytes.size() - i; rest > 0) {
        // Missing bytes count as zero bits: the single byte 0x4d gives the values 19 and 16, hence
        // "TQ==".
        std::uint32_t group = bytes[i] << 16 | (rest == 2 ? bytes[i + 1] << 8 : 0);
        text += kAlphabet[group >> 18];
        text += kAlphabet[group >> 12 & 63];
        text += rest == 2 ? kAlphabet[group >> 6 & 63] : '=';
        text += '=';
    }
    return text;
}

Result<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return error("invalid Base64 length " + std::to_string(text.size()) + ": not a multiple of 4");
    }
    std::size_t padding = 0;
    // At most two '=' count as padding. Any other stays in the data and is refused by the loop:
    // "T===" fails at offset 1.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    const std::size_t data_end = text.size() - padding;

    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int bit_count = 0;
    for (std::size_t i = 0; i < data_end; ++i) {
        std::uint8_t sextet = kSextets[static_cast<unsigned char>(text[i])];
        if (sextet == kNotInAlphabet) {
            return text[i] == '=' ? error("invalid Base64 padding at offset " + std::to_string(i))
                                  : invalid_character(text[i], i);
        }
        bits = bits << 6 | sextet;
        bit_count += 6;
        if (bit_count >= 8) {
            bit_count -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> bit_count));
            // Keeps only the bits not yet emitted. For "TQ==" the buffer holds 1232 in 12 bits;
            // 1232 >> 4 is 77 (0x4d) and the remaining four bits are zero. "TR==" leaves 1 and is
            // refused below.
            bits &= (1u << bit_count) - 1;
        }
    }
    // With padding, the last character carries bits that belong to no byte; a non-zero value there means
    // the text was not produced by an encoder.
    if (bits != 0) return error("invalid Base64 trailing bits at offset " + std::to_string(data_end - 1));
    return bytes;
}

}  // namespace talvero
