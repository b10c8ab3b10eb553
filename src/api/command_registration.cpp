/*
 * Binds command names to the functions that serve them. A registered lambda captures nothing: the
 * application handle, and the argument record where a command takes one, arrive with the call, and
 * the function's result goes back unchanged. Registration itself runs no command.
 */
#include "api/command_registration.hpp"

#include "api/commands.hpp"

namespace talvero::api {

using framework::AppHandle;

// Each command has a twin overload that takes the client's own host; the lambdas pick the application's.
void register_api_commands(lib::CommandRegistry& registry) {
    // The name is a template argument, so it is fixed at compile time; renaming it here breaks
    // whoever calls the command by the old name.
    registry.add<"chat_stream_response">(
        [](const AppHandle& app, const ChatStreamArgs& args) { return chat_stream_response(app, args); });
    registry.add<"transcribe_audio">(
        [](const AppHandle& app, const TranscribeAudioArgs& args) { return transcribe_audio(app, args); });
    registry.add<"fetch_models">([](const AppHandle& app) { return fetch_models(app); });
    registry.add<"fetch_prompts">([](const AppHandle& app) { return fetch_prompts(app); });
    registry.add<"create_system_prompt">([](const AppHandle& app, const CreateSystemPromptArgs& args) {
        return create_system_prompt(app, args);
    });
    registry.add<"get_activity">([](const AppHandle& app) { return get_activity(app); });
    registry.add<"secure_storage_get">([](const AppHandle& app) { return secure_storage_get(app); });
    registry.add<"secure_storage_save">([](const AppHandle& app, const SecureStorageSaveArgs& args) {
        return secure_storage_save(app, args);
    });
    registry.add<"secure_storage_remove">([](const AppHandle& app, const SecureStorageRemoveArgs& args) {
        return secure_storage_remove(app, args);
    });
}

}  // namespace talvero::api
