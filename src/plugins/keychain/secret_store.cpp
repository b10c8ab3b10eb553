/*
 * Gives the keyring-backed store a way to connect rather than a ready connection, together with
 * the path of the old secrets file.
 */
#include "plugins/keychain/secret_store.hpp"

#include "plugins/keychain/keyring_secret_store.hpp"

namespace talvero::plugins::keychain {

std::unique_ptr<SecretStore> open_secret_store(const std::string& app_identifier,
                                               const std::filesystem::path& data_directory) {
    // The identifier is captured by copy, so the function stays valid after this call returns.
    return std::make_unique<KeyringSecretStore>(
        [app_identifier] { return connect_secret_service(app_identifier); }, data_directory / "secrets.json");
}

}  // namespace talvero::plugins::keychain
