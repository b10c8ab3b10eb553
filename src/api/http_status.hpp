#pragma once

#include <string>

namespace talvero::api {

// The status as the service's users see it in error texts: the code, a blank and the standard reason phrase
// ("503 Service Unavailable"); a code without a standard phrase is written alone.
std::string status_text(long code);

inline bool is_success(long code) { return code >= 200 && code <= 299; }

}  // namespace talvero::api
