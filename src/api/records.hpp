#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/record.hpp"

// The JSON records exchanged with the hosted AI service, the web UI and the credential file. Each lists its
// keys once, in JSON order: read strictly with common/json_read.hpp, written with common/json_write.hpp.

namespace talvero::api {

// An extra named value of a transcription request, sent as a form field (never as an HTTP header).
struct UserAudioHeader {
    std::string key;
    std::string value;

    static constexpr auto fields() {
        return std::tuple{field("key", &UserAudioHeader::key), field("value", &UserAudioHeader::value)};
    }
};

// The speech-to-text endpoints of one user; the fallback is used only when it has both address and token.
struct UserAudioConfig {
    std::string url;
    std::optional<std::string> fallback_url;
    std::string model;
    std::optional<std::string> fallback_model;
    std::string user_token;
    std::optional<std::string> fallback_user_token;
    std::optional<std::vector<UserAudioHeader>> headers;

    static constexpr auto fields() {
        return std::tuple{field("url", &UserAudioConfig::url),
                          field("fallback_url", &UserAudioConfig::fallback_url),
                          field("model", &UserAudioConfig::model),
                          field("fallback_model", &UserAudioConfig::fallback_model),
                          field("user_token", &UserAudioConfig::user_token),
                          field("fallback_user_token", &UserAudioConfig::fallback_user_token),
                          field("headers", &UserAudioConfig::headers)};
    }
};

// A rule that turns a failure text containing `includes` into the user message `error`.
struct ApiConfigError {
    std::string includes;
    std::string error;

    static constexpr auto fields() {
        return std::tuple{field("includes", &ApiConfigError::includes),
                          field("error", &ApiConfigError::error)};
    }
};

// The per-user configuration of GET /api/response.
struct ApiResponseConfig {
    std::string url;
    std::string user_token;
    std::string model;
    std::string body;  // JSON text of an object merged into each chat request
    std::optional<std::int64_t> customer_id;
    std::optional<std::string> customer_email;
    std::optional<std::string> customer_name;
    std::string license_key;
    std::string instance_id;
    std::optional<UserAudioConfig> user_audio;
    std::optional<std::vector<ApiConfigError>> errors;

    static constexpr auto fields() {
        return std::tuple{field("url", &ApiResponseConfig::url),
                          field("user_token", &ApiResponseConfig::user_token),
                          field("model", &ApiResponseConfig::model),
                          field("body", &ApiResponseConfig::body),
                          field("customer_id", &ApiResponseConfig::customer_id),
                          field("customer_email", &ApiResponseConfig::customer_email),
                          field("customer_name", &ApiResponseConfig::customer_name),
                          field("license_key", &ApiResponseConfig::license_key),
                          field("instance_id", &ApiResponseConfig::instance_id),
                          field("user_audio", &ApiResponseConfig::user_audio),
                          field("errors", &ApiResponseConfig::errors)};
    }
};

// One model of the hosted service; the selected one is stored as its JSON text in the credential file.
struct Model {
    std::string provider;
    std::string name;
    std::string id;
    std::string model;
    std::string description;
    std::string modality;
    bool isAvailable = false;

    static constexpr auto fields() {
        return std::tuple{field("provider", &Model::provider),
                          field("name", &Model::name),
                          field("id", &Model::id),
                          field("model", &Model::model),
                          field("description", &Model::description),
                          field("modality", &Model::modality),
                          field("isAvailable", &Model::isAvailable)};
    }
};

struct ModelsResponse {
    std::vector<Model> models;

    static constexpr auto fields() { return std::tuple{field("models", &ModelsResponse::models)}; }
};

struct TalveroPrompt {
    std::string title;
    std::string prompt;
    std::string modelId;
    std::string modelName;

    static constexpr auto fields() {
        return std::tuple{field("title", &TalveroPrompt::title), field("prompt", &TalveroPrompt::prompt),
                          field("modelId", &TalveroPrompt::modelId),
                          field("modelName", &TalveroPrompt::modelName)};
    }
};

struct TalveroPromptsResponse {
    std::vector<TalveroPrompt> prompts;
    std::int32_t total = 0;
    std::optional<std::string> last_updated;

    static constexpr auto fields() {
        return std::tuple{field("prompts", &TalveroPromptsResponse::prompts),
                          field("total", &TalveroPromptsResponse::total),
                          field("last_updated", &TalveroPromptsResponse::last_updated)};
    }
};

struct SystemPromptResponse {
    std::string prompt_name;
    std::string system_prompt;

    static constexpr auto fields() {
        return std::tuple{field("prompt_name", &SystemPromptResponse::prompt_name),
                          field("system_prompt", &SystemPromptResponse::system_prompt)};
    }
};

// The result of transcribe_audio; a failed transcription is the command's error text instead.
struct AudioResponse {
    bool success = false;
    std::optional<std::string> transcription;
    std::optional<std::string> error;

    static constexpr auto fields() {
        return std::tuple{field("success", &AudioResponse::success),
                          field("transcription", &AudioResponse::transcription),
                          field("error", &AudioResponse::error)};
    }
};

// The credential record: the content of secure_storage.json and the result of secure_storage_get.
struct SecureStorage {
    std::optional<std::string> license_key;
    std::optional<std::string> instance_id;
    std::optional<std::string> selected_Talvero_model;

    bool operator==(const SecureStorage&) const = default;

    static constexpr auto fields() {
        return std::tuple{field("license_key", &SecureStorage::license_key),
                          field("instance_id", &SecureStorage::instance_id),
                          field("selected_Talvero_model", &SecureStorage::selected_Talvero_model)};
    }
};

using StorageResult = SecureStorage;

// One element of secure_storage_save's `items`.
struct StorageItem {
    std::string key;
    std::string value;

    static constexpr auto fields() {
        return std::tuple{field("key", &StorageItem::key), field("value", &StorageItem::value)};
    }
};

}  // namespace talvero::api
