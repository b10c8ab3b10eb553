#pragma once

#include <string_view>

namespace talvero::framework {

// Whether the whole text matches the pattern, in which `*` stands for any run of characters (the empty run
// too) and every other character for itself. Window-label and URL patterns use it as it is; path patterns
// apply it to one path component at a time.
bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace talvero::framework
