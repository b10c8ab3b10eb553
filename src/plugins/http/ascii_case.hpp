#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

namespace talvero::plugins::http {

// Header names, schemes and host names compare without regard to ASCII case.
inline bool ignoring_case_equal(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace talvero::plugins::http
