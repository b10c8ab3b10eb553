#pragma once

#include <string>
#include <vector>

#include "api/catalog.hpp"
#include "api/chat_stream.hpp"
#include "api/records.hpp"
#include "api/transcription.hpp"
#include "common/json.hpp"
#include "common/result.hpp"
#include "framework/app_handle.hpp"

// The hosted AI service's commands as the command router calls them: decoded arguments in, the command's
// value or error text out. The router runs them as tasks (each may wait on the network).

namespace talvero::api {

Result<std::string> chat_stream_response(const framework::AppHandle& app, const ChatStreamArgs& args);
Result<AudioResponse> transcribe_audio(const framework::AppHandle& app, const TranscribeAudioArgs& args);
Result<std::vector<Model>> fetch_models(const framework::AppHandle& app);
Result<TalveroPromptsResponse> fetch_prompts(const framework::AppHandle& app);
Result<SystemPromptResponse> create_system_prompt(const framework::AppHandle& app,
                                                  const CreateSystemPromptArgs& args);
Result<Json> get_activity(const framework::AppHandle& app);

struct SecureStorageSaveArgs {
    std::vector<StorageItem> items;

    static constexpr auto fields() { return std::tuple{field("items", &SecureStorageSaveArgs::items)}; }
};

struct SecureStorageRemoveArgs {
    std::vector<std::string> keys;

    static constexpr auto fields() { return std::tuple{field("keys", &SecureStorageRemoveArgs::keys)}; }
};

Result<StorageResult> secure_storage_get(const framework::AppHandle& app);
Result<void> secure_storage_save(const framework::AppHandle& app, const SecureStorageSaveArgs& args);
Result<void> secure_storage_remove(const framework::AppHandle& app, const SecureStorageRemoveArgs& args);

}  // namespace talvero::api
