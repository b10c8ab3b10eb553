#pragma once

#include <optional>
#include <string>

#include "api/api_host.hpp"
#include "common/json.hpp"

// The two background reports to the hosted service. Each runs detached, never delays or fails the command
// that started it, and does nothing when the environment, the credentials or the machine identifier are
// missing.

namespace talvero::api {

// POST /api/error: a failed chat ("/api/chat") or transcription ("/api/transcribe"). Provider and model fall
// back to the selected model's, then to empty texts.
void report_api_error(ApiHost& host, std::string endpoint, std::string error_message,
                      std::optional<std::string> provider, std::optional<std::string> model);

// POST /api/activity after a chat answer with text; `usage` is the stream's first non-null usage value.
void user_activity(ApiHost& host, std::string configured_model, std::string app_version,
                   std::optional<nlohmann::json> usage);

}  // namespace talvero::api
