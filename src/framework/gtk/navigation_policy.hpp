#pragma once

#include <string_view>

namespace talvero::framework::gtk {

enum class NavigationVerdict { load, open_externally, refuse };

// What a web view does with a navigation (of its page or of a frame inside it, which WebKit does not tell
// apart): the app origin and documents that fetch nothing (about:, data:, blob:) load; anything else is
// cancelled. An address the user followed whose scheme is http, https, mailto or tel then opens in the
// system's application instead; other navigations to it are simply refused, so that a page or a frame
// cannot open the browser by script.
NavigationVerdict navigation_verdict(std::string_view uri, bool user_gesture);

// Whether a download may be saved: it must come from a page on the app origin, of an address on that origin
// or of a blob made there (a frame of another origin makes blobs of its own origin).
bool download_allowed(std::string_view page_uri, std::string_view download_uri);

}  // namespace talvero::framework::gtk
