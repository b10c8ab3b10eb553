#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "config/semantic_version.hpp"
#include "framework/app_handle.hpp"
#include "framework/plugin.hpp"
#include "plugins/updater/https_download.hpp"
#include "plugins/updater/minisign.hpp"
#include "plugins/updater/release_manifest.hpp"

namespace talvero::plugins::updater {

// The event that carries a download's progress, one per update handle: "updater-download-progress:{rid}",
// with {"event": "Started", "data": {"contentLength"?}}, {"event": "Progress", "data": {"chunkLength"}}
// and {"event": "Finished"}.
std::string progress_event(std::uint32_t rid);

struct UpdaterOptions {
    // The file an install replaces: the program's own executable.
    std::filesystem::path executable;
    TlsTrust trust;
};

// The self-update plugin ("updater"). Its endpoints and public key are the configuration's `updater`
// settings; with either empty, check answers null and sends nothing.
// - check: GETs the release manifest from the endpoint; null unless its version is newer than the running
//   one, else {rid, currentVersion, version, body}.
// - download {rid}: GETs the package with progress events, then verifies its minisign signature against
//   the configured key and that the signed comment names the manifest's version and this build's package
//   (see check_release_comment); the bytes are kept only when both hold.
// - install {rid}: replaces the executable with the verified package atomically (same mode as before),
//   then drops the package; a check drops the updates found before that are not being downloaded.
// - download_and_install {rid}: both.
// Every address must be https; nothing is written before the signature verifies.
class UpdaterPlugin final : public framework::Plugin {
public:
    explicit UpdaterPlugin(UpdaterOptions options);

    std::string_view name() const override { return "updater"; }
    Result<void> init(const framework::AppHandle& app) override;
    bool handle(framework::PluginCall& call) override;

private:
    struct PendingUpdate {
        Release release;
        std::atomic<bool> busy = false;
        std::mutex mutex;
        // The package once its signature verified.
        std::optional<std::string> package;
    };

    void check(framework::PluginCall& call);
    void download(framework::PluginCall& call);
    void install(framework::PluginCall& call);
    void download_and_install(framework::PluginCall& call);

    Result<Json> check_endpoints(const framework::TaskScope& scope);
    Result<void> fetch_verified(const framework::TaskScope& scope, std::uint32_t rid, PendingUpdate& update);
    // Installs the downloaded package and forgets the update once it is in place.
    Result<void> install_package(std::uint32_t rid, PendingUpdate& update);
    Result<std::shared_ptr<PendingUpdate>> find(std::uint32_t rid);
    // Runs a download or install of the handle's update as a task, one at a time per update.
    template <class Step>
    void run_update_step(framework::PluginCall& call, Step step);

    UpdaterOptions options_;
    std::optional<framework::AppHandle> app_;
    std::vector<std::string> endpoints_;
    std::string pubkey_;
    config::SemanticVersion current_version_;
    std::string current_version_text_;
    std::mutex mutex_;
    std::uint32_t next_rid_ = 1;
    std::map<std::uint32_t, std::shared_ptr<PendingUpdate>> updates_;
};

}  // namespace talvero::plugins::updater
