#pragma once

#include <string>
#include <string_view>

#include "common/json.hpp"
#include "common/result.hpp"

namespace talvero {

// Parses exactly one JSON value (whitespace around it allowed). Unlike a plain parse, which keeps the last of
// two equal keys, a key repeated inside any object fails: "duplicate field `key`". An escaped UTF-16
// surrogate without its other half ("\ud83d" alone, as JavaScript's JSON.stringify writes a cut emoji)
// reads as U+FFFD instead of failing the whole text.
Result<Json> parse_strict(std::string_view text);

// Compact JSON text (no spaces, no line breaks). Invalid UTF-8 inside strings becomes U+FFFD instead of
// throwing, so writing a value never fails.
std::string to_json_text(const Json& value);

}  // namespace talvero
