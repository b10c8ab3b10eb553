/*
 * Writes the JavaScript call that delivers one event: "tick" with {"n":1} becomes
 * window.__TALVERO__.emit("tick",{"n":1}).
 */
#include "framework/event_script.hpp"

namespace talvero::framework {

Result<std::string> event_script(std::string_view event, const Json& payload,
                                 std::string_view held_reference) {
    // dump() throws on text that is not UTF-8, be it in the name, the payload or the reference, so
    // all three are written inside the try.
    try {
        // ASCII-only JSON is a valid script literal whatever the page's encoding.
        constexpr bool ascii = true;
        std::string script = "window.__TALVERO__.emit(" + Json(event).dump(-1, ' ', ascii) + ",";
        script += payload.dump(-1, ' ', ascii);
        if (!held_reference.empty()) script += "," + Json(held_reference).dump(-1, ' ', ascii);
        script += ")";
        return script;
    } catch (const Json::exception& failure) {
        return error(std::string("Failed to serialize event ") + std::string(event) + ": " + failure.what());
    }
}

}  // namespace talvero::framework
