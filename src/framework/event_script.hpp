#pragma once

#include <string>
#include <string_view>

#include "common/json.hpp"
#include "common/result.hpp"

namespace talvero::framework {

// The script that hands an event to a page: `window.__TALVERO__.emit(name, payload)`, with both
// arguments as JSON, and the reference of held bytes as a third when the payload stands for some. The page
// side defines window.__TALVERO__; a page without it ignores the event.
// Fails when the payload cannot be written as JSON (a string that is not UTF-8).
Result<std::string> event_script(std::string_view event, const Json& payload,
                                 std::string_view held_reference = {});

}  // namespace talvero::framework
