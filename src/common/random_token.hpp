#pragma once

#include <string>

namespace talvero {

// 128 bits from the system's random source as 32 lowercase hex digits: a secret a page cannot guess. Ends
// the process when the random source fails.
std::string random_token();

}  // namespace talvero
