/*
 * Turns the texts of a failed request into one user message by a substring search over configured
 * rules, with fallbacks that guarantee an answer.
 */
#include "api/error_mapping.hpp"

#include <algorithm>

#include "api/text.hpp"

namespace talvero::api {

std::string map_api_error_message(const std::vector<ApiConfigError>& rules,
                                  const std::vector<std::string>& candidates) {
    for (const auto& candidate : candidates) {
        for (const auto& rule : rules) {
            // An empty text occurs in every string, so without the first test such a rule would
            // beat later, more specific ones.
            if (!rule.includes.empty() && candidate.find(rule.includes) != std::string::npos)
                return rule.error;
        }
    }
    auto blank =
        std::find_if(rules.begin(), rules.end(), [](const auto& rule) { return is_blank(rule.includes); });
    if (blank != rules.end()) return blank->error;
    if (!rules.empty()) return rules.front().error;
    return kDefaultUserErrorMessage;
}

}  // namespace talvero::api
