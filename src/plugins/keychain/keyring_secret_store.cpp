#include "plugins/keychain/keyring_secret_store.hpp"

#include <chrono>
#include <utility>
#include <vector>

#include "common/log.hpp"
#include "plugins/keychain/secret_service_store.hpp"

namespace talvero::plugins::keychain {

KeyringSecretStore::KeyringSecretStore(ConnectKeyring connect, std::filesystem::path legacy_file)
    : connect_(std::move(connect)), legacy_(std::move(legacy_file)) {}

SecretStore* KeyringSecretStore::service(bool probe) {
    if (service_ || (probed_ && !probe)) return service_.get();
    const bool first = !probed_;
    probed_ = true;
    service_ = connect_();
    if (!service_) {
        if (first)
            log_line("No Secret Service answers on the session bus; secrets cannot be saved until one does");
        return nullptr;
    }
    move_legacy_secrets();
    return service_.get();
}

// An earlier version wrote to the file in sessions without a keyring, so either copy can be the newer one.
// Times are compared in whole seconds, the keyring's own precision; at a tie the keyring's copy, which every
// save since has gone to, stays. An entry stays in the file whenever the keyring could not be asked or
// written, and keeps its age there (see LegacySecretFile::remove).
void KeyringSecretStore::move_legacy_secrets() {
    auto entries = legacy_.entries();
    if (!entries || entries->empty()) return;
    const auto written = legacy_.modified();
    std::vector<std::string> moved;
    for (const auto& [name, secret] : *entries) {
        auto present = service_->item(name);
        if (!present) {
            log_line("The secret " + name + " stays in the old secrets file for now: " + present.error());
            continue;
        }
        if (!*present || (*present)->secret == secret) {
            if (*present || service_->set(name, secret)) moved.push_back(name);
            continue;
        }
        const bool file_newer = written && std::chrono::floor<std::chrono::seconds>(*written) >
                                               std::chrono::floor<std::chrono::seconds>((*present)->modified);
        if (file_newer && !service_->set(name, secret)) continue;
        const std::string kept = file_newer ? "the file's copy, the newer, replaced the keyring's"
                                 : written  ? "the keyring's copy, no older than the file, was kept"
                                           : "the keyring's copy was kept, as the file's time cannot be read";
        log_line("The secret " + name + " differed between the keyring and the old secrets file; " + kept);
        moved.push_back(name);
    }
    if (auto removed = legacy_.remove(moved); !removed) {
        log_line("Failed to clear secrets moved to the Secret Service from the old file: " + removed.error());
    }
}

Result<std::optional<std::string>> KeyringSecretStore::get(const std::string& name) {
    std::lock_guard lock(mutex_);
    if (SecretStore* keyring = service(false)) {
        auto found = keyring->get(name);
        if (!found || *found) return found;
    }
    return legacy_.get(name);
}

Result<void> KeyringSecretStore::set(const std::string& name, const std::string& secret) {
    std::lock_guard lock(mutex_);
    SecretStore* keyring = service(true);
    if (keyring == nullptr) return error(std::string(kNoSecretService));
    if (auto stored = keyring->set(name, secret); !stored) return stored;
    // The keyring's value is read first, so an old copy that cannot be dropped now is never used.
    (void)legacy_.remove({name});
    return {};
}

Result<void> KeyringSecretStore::remove(const std::string& name) {
    std::lock_guard lock(mutex_);
    if (SecretStore* keyring = service(true)) {
        if (auto removed = keyring->remove(name); !removed) return removed;
    }
    return legacy_.remove({name});
}

}  // namespace talvero::plugins::keychain
