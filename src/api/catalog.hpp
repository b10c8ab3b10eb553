#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "api/api_host.hpp"
#include "api/records.hpp"
#include "common/json.hpp"
#include "common/record.hpp"
#include "common/result.hpp"

// The hosted catalog commands: one request each to the service's own endpoints, nothing kept between calls.

namespace talvero::api {

// POST /api/models: the hosted models. Missing credentials or machine identifier are sent as empty texts.
Result<std::vector<Model>> fetch_models(ApiHost& host);

// POST /api/prompts: the hosted prompt library, with only the access token.
Result<TalveroPromptsResponse> fetch_prompts(ApiHost& host);

struct CreateSystemPromptArgs {
    std::string userPrompt;

    static constexpr auto fields() {
        return std::tuple{field("userPrompt", &CreateSystemPromptArgs::userPrompt)};
    }
};

// POST /api/prompt: a system prompt written by the service from the user's description.
Result<SystemPromptResponse> create_system_prompt(ApiHost& host, const CreateSystemPromptArgs& args);

// GET /api/activity: the user's usage record, passed on as the service wrote it.
Result<Json> get_activity(ApiHost& host);

}  // namespace talvero::api
