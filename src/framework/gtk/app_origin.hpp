#pragma once

#include <string_view>

namespace talvero::framework::gtk {

// The pages' own origin. Local storage is keyed by origin, so this never changes.
inline constexpr std::string_view app_scheme = "talvero";
inline constexpr std::string_view app_origin = "talvero://localhost";

// Whether the address is on the app origin (and not merely starting with the same letters).
bool is_app_origin(std::string_view uri);

}  // namespace talvero::framework::gtk
