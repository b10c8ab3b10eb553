#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "plugins/keychain/legacy_secret_file.hpp"
#include "plugins/keychain/secret_service_store.hpp"
#include "plugins/keychain/secret_store.hpp"

namespace talvero::plugins::keychain {

// What a save answers when no Secret Service answers on the session bus.
inline constexpr std::string_view kNoSecretService =
    "No Secret Service (GNOME Keyring, KWallet or KeePassXC) answers on the session bus; secrets are never "
    "stored in plain text, so nothing was saved";

// Secrets in the desktop's Secret Service, and nowhere else. Without one a save fails (kNoSecretService)
// and is asked for again at the next save, so a keyring started later serves. Secrets that earlier versions
// left in the clear-text file stay readable until they move: into the keyring as soon as one answers (the
// file then goes), or out of the file when they are replaced or removed. Where the keyring already holds
// another value under the same name, the one stored later stays (the file's time against the item's), and
// the log says which; an entry whose keyring item cannot be read stays in the file.
class KeyringSecretStore final : public SecretStore {
public:
    // Reaches the keyring, or null when no Secret Service answers.
    using ConnectKeyring = std::function<std::unique_ptr<KeyringStore>()>;

    KeyringSecretStore(ConnectKeyring connect, std::filesystem::path legacy_file);

    Result<std::optional<std::string>> get(const std::string& name) override;
    Result<void> set(const std::string& name, const std::string& secret) override;
    Result<void> remove(const std::string& name) override;

private:
    // The Secret Service, connecting when none answered before and `probe` allows; with the mutex held.
    SecretStore* service(bool probe);
    void move_legacy_secrets();

    ConnectKeyring connect_;
    LegacySecretFile legacy_;
    std::mutex mutex_;
    bool probed_ = false;
    std::unique_ptr<KeyringStore> service_;
};

}  // namespace talvero::plugins::keychain
