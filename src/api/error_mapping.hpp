#pragma once

#include <string>
#include <vector>

#include "api/records.hpp"

namespace talvero::api {

inline constexpr const char* kDefaultUserErrorMessage =
    "Something went wrong. Please try switching to a different model or contact support.";

// The message shown to the user for a failed hosted request: the first rule whose `includes` occurs in a
// candidate (candidates in order on the outside, rules on the inside, empty `includes` skipped), else the
// first rule with a blank `includes`, else the first rule, else the default message.
std::string map_api_error_message(const std::vector<ApiConfigError>& rules,
                                  const std::vector<std::string>& candidates);

}  // namespace talvero::api
