#pragma once

#include <string_view>

namespace talvero::api {

// The text without white space at either end.
inline std::string_view trim_whitespace(std::string_view text) {
    constexpr std::string_view kWhitespace = " \t\n\v\f\r";
    auto first = text.find_first_not_of(kWhitespace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kWhitespace) - first + 1);
}

inline bool is_blank(std::string_view text) { return trim_whitespace(text).empty(); }

}  // namespace talvero::api
