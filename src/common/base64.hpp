#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace talvero {

// Standard alphabet, padded with '=' to a multiple of four characters.
std::string base64_encode(std::span<const std::uint8_t> bytes);

// Strict: only the standard alphabet, no whitespace, length a multiple of four, padding only at the end and
// unused trailing bits zero, so each byte sequence has exactly one accepted text.
Result<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace talvero
