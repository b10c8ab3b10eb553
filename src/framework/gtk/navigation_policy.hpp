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

}  // namespace talvero::framework::gtk
