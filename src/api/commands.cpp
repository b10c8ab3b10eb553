/*
 * Connects the application's commands to the hosted client code, which is written against ApiHost.
 * A command wraps its handle in an AppApiHost on the stack and calls the overload of the same name
 * that takes an ApiHost; that code reaches back through the host for the version, data directory,
 * secrets, events and background tasks. The host dies when the command returns, so work that
 * outlives the command gets a host of its own.
 */
#include "api/commands.hpp"

#include <memory>
#include <utility>

#include "api/api_host.hpp"
#include "api/secure_storage.hpp"
#include "framework/runtime.hpp"
#include "plugins/keychain/app_secret_store.hpp"
#include "plugins/machine_uid/machine_identifier.hpp"

namespace talvero::api {

namespace {

// The running application as the hosted client sees it. Cheap to make: one per command or background task.
class AppApiHost final : public ApiHost {
public:
    explicit AppApiHost(framework::AppHandle app) : app_(std::move(app)) {}

    Result<std::filesystem::path> app_data_directory() override { return app_.data_dir(); }
    std::string app_version() override { return app_.context().version; }
    Result<std::string> machine_identifier() override {
        return plugins::machine_uid::machine_identifier(app_.context().identifier);
    }

    plugins::keychain::SecretStore& secrets() override { return plugins::keychain::app_secret_store(app_); }

    // A failed emit is dropped, so it cannot turn a command's answer into an error.
    void emit(const std::string& event, const Json& payload) override { (void)app_.emit(event, payload); }

    void spawn_detached(std::function<void(ApiHost&)> task) override {
        // The handle is dropped at once: the task runs to its end on its own.
        (void)app_.runtime().spawn([app = app_, task = std::move(task)](framework::TaskScope&) {
            // Built inside the task because the host that spawned it may be a local of a command
            // that has already returned; the captured handle is what survives.
            AppApiHost host(app);
            task(host);
        });
    }

private:
    framework::AppHandle app_;
};

}  // namespace

Result<std::string> chat_stream_response(const framework::AppHandle& app, const ChatStreamArgs& args) {
    AppApiHost host(app);
    // AppApiHost is no AppHandle, so this resolves to the ApiHost overload and does not call the
    // same function again.
    return chat_stream_response(host, args);
}

Result<AudioResponse> transcribe_audio(const framework::AppHandle& app, const TranscribeAudioArgs& args) {
    AppApiHost host(app);
    return transcribe_audio(host, args);
}

Result<std::vector<Model>> fetch_models(const framework::AppHandle& app) {
    AppApiHost host(app);
    return fetch_models(host);
}

Result<TalveroPromptsResponse> fetch_prompts(const framework::AppHandle& app) {
    AppApiHost host(app);
    return fetch_prompts(host);
}

Result<SystemPromptResponse> create_system_prompt(const framework::AppHandle& app,
                                                  const CreateSystemPromptArgs& args) {
    AppApiHost host(app);
    return create_system_prompt(host, args);
}

Result<Json> get_activity(const framework::AppHandle& app) {
    AppApiHost host(app);
    return get_activity(host);
}

Result<StorageResult> secure_storage_get(const framework::AppHandle& app) {
    AppApiHost host(app);
    return secure_storage_get(host);
}

Result<void> secure_storage_save(const framework::AppHandle& app, const SecureStorageSaveArgs& args) {
    AppApiHost host(app);
    // The ApiHost overload takes the bare list, so the argument record is unwrapped here.
    return secure_storage_save(host, args.items);
}

Result<void> secure_storage_remove(const framework::AppHandle& app, const SecureStorageRemoveArgs& args) {
    AppApiHost host(app);
    return secure_storage_remove(host, args.keys);
}

}  // namespace talvero::api
