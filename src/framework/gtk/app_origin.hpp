#pragma once

#include <string>
#include <string_view>

namespace talvero::framework::gtk {

// The pages' own origin. Local storage is keyed by origin, so this never changes.
inline constexpr std::string_view app_scheme = "talvero";
inline constexpr std::string_view app_origin = "talvero://localhost";

// Whether the address is on the app origin (and not merely starting with the same letters).
bool is_app_origin(std::string_view uri);

// The address a window loads for a path of its record ("/chats"), or an address already on the app origin
// unchanged. The entry page ("index.html") loads at the origin's root: it is the same page, and the page's
// router reads the address, where "/index.html" names no view.
std::string app_url(std::string_view path);

}  // namespace talvero::framework::gtk
