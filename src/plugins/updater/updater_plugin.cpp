/*
 * Finds, downloads and installs updates of the running program, each command as a task that
 * answers its caller when done. A check stores a newer release in `updates_` under a numeric
 * handle, and the later commands look it up by that handle. A download leaves the verified package
 * in the PendingUpdate, and an install takes it out again and writes it over the executable.
 * `mutex_` guards the map, each update's own mutex guards its package, and its busy flag admits
 * one step at a time. init must have run before any command.
 */
#include "plugins/updater/updater_plugin.hpp"

#include <sys/stat.h>

#include <tuple>
#include <utility>

#include "common/atomic_file.hpp"
#include "common/json_read.hpp"
#include "plugins/support/plugin_command.hpp"
#include "plugins/updater/release_comment.hpp"

namespace talvero::plugins::updater {
namespace {

// A release manifest is a few lines; an endpoint that answers more is not one.
constexpr std::size_t kManifestLimit = 1 << 20;
// The program's executable is some tens of MiB; this only stops a server from filling the memory.
constexpr std::size_t kPackageLimit = std::size_t{1} << 30;

// Both absent or empty in a build without an update server.
struct UpdaterSettings {
    std::optional<std::vector<std::string>> endpoints;
    std::optional<std::string> pubkey;
    static constexpr auto fields() {
        return std::tuple{field("endpoints", &UpdaterSettings::endpoints),
                          field("pubkey", &UpdaterSettings::pubkey)};
    }
};

struct UpdateArgs {
    std::uint32_t rid = 0;
    static constexpr auto fields() { return std::tuple{field("rid", &UpdateArgs::rid)}; }
};

// The executable's permission bits, so that the new file can be run as the old one was.
unsigned mode_of(const std::filesystem::path& path) {
    struct stat info {};
    // Without a readable old file the new one gets 0755, so it can still be run.
    if (::stat(path.c_str(), &info) != 0) return 0755;
    // Keeps the permission bits and drops set-user-id and set-group-id: 0104755 becomes 04755
    // after the first mask and 0755 after the second.
    return info.st_mode & 07777 & ~static_cast<unsigned>(S_ISUID | S_ISGID);
}

}  // namespace

std::string progress_event(std::uint32_t rid) { return "updater-download-progress:" + std::to_string(rid); }

UpdaterPlugin::UpdaterPlugin(UpdaterOptions options) : options_(std::move(options)) {}

Result<void> UpdaterPlugin::init(const framework::AppHandle& app) {
    app_.emplace(app);
    // A missing section reads as an empty object, which is a valid configuration without updates.
    const Json& configured =
        app.context().plugins.contains("updater") ? app.context().plugins.at("updater") : Json::object();
    auto settings = read_record<UpdaterSettings>(configured);
    if (!settings) return error("invalid updater settings: " + settings.error());
    auto version = config::parse_semantic_version(app.context().version);
    if (!version) return error("the application's version: " + version.error());
    // Stored only once the settings and the version have both parsed, so a failed init leaves
    // these members unchanged.
    endpoints_ = std::move(settings->endpoints).value_or(std::vector<std::string>{});
    pubkey_ = std::move(settings->pubkey).value_or("");
    current_version_ = std::move(*version);
    current_version_text_ = app.context().version;
    return {};
}

bool UpdaterPlugin::handle(framework::PluginCall& call) {
    static constexpr Command<UpdaterPlugin> commands[] = {
        {"check", &UpdaterPlugin::check},
        {"download", &UpdaterPlugin::download},
        {"install", &UpdaterPlugin::install},
        {"download_and_install", &UpdaterPlugin::download_and_install},
    };
    return run_command(*this, commands, call);
}

// Bad arguments are rejected at once; the network work goes to a task. The task holds its own copy
// of the reply but captures `this`, so the plugin must outlive it.
void UpdaterPlugin::check(framework::PluginCall& call) {
    auto args = decode_args<NoArgs>(call);
    if (!args) {
        call.call.reply.reject(args.error());
        return;
    }
    (void)app_->runtime().spawn([this, reply = call.call.reply](framework::TaskScope& scope) {
        answer(reply, check_endpoints(scope));
    });
}

Result<Json> UpdaterPlugin::check_endpoints(const framework::TaskScope& scope) {
    if (endpoints_.empty() || pubkey_.empty()) return Json(nullptr);
    // Parsed only to report a bad key before anything is sent; fetch_verified parses it again for
    // use.
    if (auto key = parse_minisign_public_key(pubkey_); !key) return error(key.error());
    std::string failure;
    // Endpoints are tried in order, and the first valid manifest decides, even if it offers
    // nothing newer. A failure just moves on to the next one; if all fail, the error of the last
    // is answered.
    for (const auto& endpoint : endpoints_) {
        if (!is_https(endpoint)) {
            failure = "Update endpoint must use https: " + endpoint;
            continue;
        }
        // An abort leaves this call as an exception, so it ends the whole check instead of trying
        // the next endpoint.
        auto answer = download_https(scope, endpoint, options_.trust, kManifestLimit);
        if (!answer) {
            failure = "Failed to fetch the update manifest: " + answer.error();
            continue;
        }
        auto release = parse_release_manifest(*answer);
        if (!release) {
            failure = "Invalid update manifest: " + release.error();
            continue;
        }
        // Never an equal or older version: a server cannot move the program back.
        if (config::compare_precedence(release->version, current_version_) <= 0) return Json(nullptr);
        auto update = std::make_shared<PendingUpdate>();
        // Built before the release is moved into the update, after which its strings could no
        // longer be read here.
        Json found = {{"currentVersion", current_version_text_},
                      {"version", release->manifest.version},
                      {"body", release->manifest.notes.value_or("")}};
        update->release = std::move(*release);
        // Taken only now, so other commands are not blocked while the manifest is fetched.
        std::lock_guard lock(mutex_);
        // A new check supersedes what earlier ones found, unless it is being downloaded or installed.
        std::erase_if(updates_, [](const auto& entry) { return !entry.second->busy; });
        // Handles count up and are not reused after a removal, so a superseded handle gives an
        // error and not some other update.
        const std::uint32_t rid = next_rid_++;
        updates_.emplace(rid, std::move(update));
        found["rid"] = rid;
        return found;
    }
    return error(failure);
}

Result<std::shared_ptr<UpdaterPlugin::PendingUpdate>> UpdaterPlugin::find(std::uint32_t rid) {
    std::lock_guard lock(mutex_);
    auto found = updates_.find(rid);
    if (found == updates_.end()) return error("No update with the handle " + std::to_string(rid));
    // The shared pointer keeps the update alive after the lock is released, even if a check or an
    // install removes it from the map.
    return found->second;
}

// Shared frame of the three handle commands: decode the handle, find the update, claim it, run
// `step` and answer. The step is copied into the task, so it must not refer to the call.
template <class Step>
void UpdaterPlugin::run_update_step(framework::PluginCall& call, Step step) {
    auto args = decode_args<UpdateArgs>(call);
    if (!args) {
        call.call.reply.reject(args.error());
        return;
    }
    (void)app_->runtime().spawn([this, step, rid = args->rid,
                                 reply = call.call.reply](framework::TaskScope& scope) {
        auto update = find(rid);
        if (!update) return answer(reply, Result<void>(error(update.error())));
        // Testing and setting in one atomic step lets just one of two simultaneous commands
        // through. The loser returns before Unbusy exists and so cannot clear the winner's flag.
        if ((*update)->busy.exchange(true)) {
            return answer(reply, Result<void>(error("The update is being downloaded or installed already")));
        }
        // Cleared however the step ends, an abort of the task included.
        struct Unbusy {
            // The reference stays valid because the `update` pointer was declared earlier and is
            // destroyed later, even when the install has erased the map's entry.
            PendingUpdate& update;
            ~Unbusy() { update.busy = false; }
        } unbusy{**update};
        answer(reply, step(scope, rid, **update));
    });
}

Result<void> UpdaterPlugin::fetch_verified(const framework::TaskScope& scope, std::uint32_t rid,
                                           PendingUpdate& update) {
    auto key = parse_minisign_public_key(pubkey_);
    if (!key) return error(key.error());
    const std::string& url = update.release.manifest.url;
    if (!is_https(url)) return error("Update download URL must use https: " + url);
    const std::string event = progress_event(rid);
    const auto emit = [this, &event](std::string_view kind, Json data) {
        Json payload = {{"event", kind}};
        // Null leaves "data" out, as for "Finished". An unknown length passes an empty object
        // instead, so "Started" still carries its "data".
        if (!data.is_null()) payload["data"] = std::move(data);
        (void)app_->emit(event, payload);
    };
    DownloadObserver observer{
        .started =
            [&](std::optional<std::size_t> length) {
                emit("Started", length ? Json{{"contentLength", *length}} : Json::object());
            },
        .progress =
            [&](std::size_t chunk) {
                emit("Progress", Json{{"chunkLength", chunk}});
            },
    };
    auto package = download_https(scope, url, options_.trust, kPackageLimit, observer);
    if (!package) return error("Failed to download the update: " + package.error());
    auto verified = verify_minisign(*key, update.release.signature_file, *package);
    if (!verified) return error("The update's signature does not verify: " + verified.error());
    // The signature alone shows only who made the package. The comment is compared after that
    // check, since until then its text could be anyone's.
    if (auto named = check_release_comment(*verified, update.release.manifest.version); !named) {
        return error("The update's signature is not for this release: " + named.error());
    }
    // Means verified, not merely received: a package that fails a check ends with the error reply
    // and no "Finished".
    emit("Finished", nullptr);
    std::lock_guard lock(update.mutex);
    update.package = std::move(*package);
    return {};
}

Result<void> UpdaterPlugin::install_package(std::uint32_t rid, PendingUpdate& update) {
    std::optional<std::string> package;
    {
        // The package (tens of MiB) is not kept past this attempt: a retry downloads it again.
        std::lock_guard lock(update.mutex);
        package.swap(update.package);
    }
    // Empty when no download has succeeded, and also when an earlier install attempt has already
    // taken the package.
    if (!package) return error("The update has not been downloaded");
    if (options_.executable.empty()) return error("Failed to install the update: the executable is unknown");
    // The mode is read before the call replaces the file it belongs to.
    auto written = write_file_atomically(options_.executable, *package, mode_of(options_.executable));
    if (!written) return error("Failed to install the update: " + written.error());
    std::lock_guard lock(mutex_);
    // Reached only on success. After a failed write the handle stays known, so the caller can
    // download and try again without a new check.
    updates_.erase(rid);
    return {};
}

void UpdaterPlugin::download(framework::PluginCall& call) {
    run_update_step(call, [this](const framework::TaskScope& scope, std::uint32_t rid,
                                 PendingUpdate& update) { return fetch_verified(scope, rid, update); });
}

void UpdaterPlugin::install(framework::PluginCall& call) {
    run_update_step(call, [this](const framework::TaskScope&, std::uint32_t rid, PendingUpdate& update) {
        return install_package(rid, update);
    });
}

void UpdaterPlugin::download_and_install(framework::PluginCall& call) {
    run_update_step(
        call,
        [this](const framework::TaskScope& scope, std::uint32_t rid, PendingUpdate& update) -> Result<void> {
            // A failed download returns before the install. Both halves run under one busy claim,
            // so no other command can take the package in between.
            if (auto fetched = fetch_verified(scope, rid, update); !fetched) return fetched;
            return install_package(rid, update);
        });
}

}  // namespace talvero::plugins::updater
