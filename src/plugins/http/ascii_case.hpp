/*
 * Compares and lowers text without regard to case, byte by byte and without allocating for a
 * comparison.
 */
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace talvero::plugins::http {

// Header names, schemes and host names compare without regard to ASCII case.
inline bool ignoring_case_equal(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

inline std::string lower_ascii(std::string_view text) {
    std::string lower(text);
    // Taking unsigned char keeps tolower defined for bytes above 0x7f.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

}  // namespace talvero::plugins::http
