#include "framework/gtk/bridge_script.hpp"

#include "common/json.hpp"

namespace talvero::framework::gtk {

std::string bridge_script(std::string_view label, std::string_view invoke_key) {
    const auto literal = [](std::string_view text) {
        return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    return "(() => {\n"
           "  const emit = (event, payload) =>\n"
           "    window.dispatchEvent(new CustomEvent(\"talvero:event\", { detail: { event, payload } }));\n"
           "  Object.defineProperty(window, \"__TALVERO__\", {\n"
           "    value: Object.freeze({ label: " +
           literal(label) + ", invokeKey: " + literal(invoke_key) +
           ", emit }),\n"
           "  });\n"
           "})();\n";
}

}  // namespace talvero::framework::gtk
