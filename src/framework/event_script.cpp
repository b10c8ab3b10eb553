#include "framework/event_script.hpp"

namespace talvero::framework {

Result<std::string> event_script(std::string_view event, const Json& payload) {
    try {
        // ASCII-only JSON is a valid script literal whatever the page's encoding.
        constexpr bool ascii = true;
        return "window.__TALVERO__.emit(" + Json(event).dump(-1, ' ', ascii) + "," +
               payload.dump(-1, ' ', ascii) + ")";
    } catch (const Json::exception& failure) {
        return error(std::string("Failed to serialize event ") + std::string(event) + ": " + failure.what());
    }
}

}  // namespace talvero::framework
