#pragma once

#include <string>
#include <string_view>

namespace talvero::framework::gtk {

// Marks a page element as a drag region of its window when set to "true"; "false" on an element inside one
// opts that element out.
inline constexpr std::string_view drag_region_attribute = "data-talvero-drag-region";

// The script put into the top frame of each app-origin page before the page's own scripts: it defines the
// read-only `window.__TALVERO__` with the window's label, the key its command calls carry, and `emit`, which
// the host calls with each event and which re-dispatches it as a "talvero:event" DOM event. It also makes
// the drag regions work: a primary press inside one, then a move, calls "plugin:window|start_dragging".
std::string bridge_script(std::string_view label, std::string_view invoke_key);

}  // namespace talvero::framework::gtk
