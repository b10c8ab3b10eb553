/*
 * Builds the page's side of the bridge as one self-running function with the label and key written
 * in as literals. Events from the host become DOM events on the window, and drags in marked
 * regions become start_dragging commands that carry the key.
 */
#include "framework/gtk/bridge_script.hpp"

#include "common/json.hpp"

namespace talvero::framework::gtk {

// The closest marked ancestor decides, so a "false" inside a "true" region wins. The first move
// disarms the drag, giving one command per press, and a move without the primary button held sends
// none, which covers a release outside the window.
std::string bridge_script(std::string_view label, std::string_view invoke_key) {
    // A JSON string is a valid script literal: quotes in a label are escaped, and bad UTF-8 is
    // replaced instead of throwing.
    const auto literal = [](std::string_view text) {
        return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    // The drag starts on the first move with the button down rather than on the press, so that a click on a
    // drag region stays a click.
    return "(() => {\n"
           "  const invokeKey = " +
           literal(invoke_key) +
           ";\n"
           "  const emit = (event, payload, held) =>\n"
           "    window.dispatchEvent(new CustomEvent(\"talvero:event\", { detail: { event, payload, held } "
           "}));\n"
           "  Object.defineProperty(window, \"__TALVERO__\", {\n"
           "    value: Object.freeze({ label: " +
           literal(label) +
           ", invokeKey, emit }),\n"
           "  });\n"
           "  const dragAttribute = \"" +
           std::string(drag_region_attribute) +
           "\";\n"
           "  let dragArmed = false;\n"
           "  window.addEventListener(\"mousedown\", (event) => {\n"
           "    const region = event.target instanceof Element ? event.target.closest(`[${dragAttribute}]`) "
           ": "
           "null;\n"
           "    dragArmed = event.button === 0 && region?.getAttribute(dragAttribute) === \"true\";\n"
           "  }, true);\n"
           "  window.addEventListener(\"mouseup\", () => { dragArmed = false; }, true);\n"
           "  window.addEventListener(\"mousemove\", (event) => {\n"
           "    if (!dragArmed) return;\n"
           "    dragArmed = false;\n"
           "    if ((event.buttons & 1) === 0) return;\n"
           "    window.webkit.messageHandlers.talvero\n"
           "      .postMessage({ cmd: \"plugin:window|start_dragging\", args: {}, invokeKey })\n"
           "      .catch(() => {});\n"
           "  }, true);\n"
           "})();\n";
}

}  // namespace talvero::framework::gtk
