#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/result.hpp"

namespace talvero::plugins::keychain {

// Where the host keeps secrets (the hosted service key, the instance id), by name, out of its plain files.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual Result<std::optional<std::string>> get(const std::string& name) = 0;
    virtual Result<void> set(const std::string& name, const std::string& secret) = 0;
    virtual Result<void> remove(const std::string& name) = 0;
};

// The Secret Service (libsecret); without one, saving fails and says so (see KeyringSecretStore). Secrets in
// the data directory's old clear-text file "secrets.json" are read until they move to the keyring.
std::unique_ptr<SecretStore> open_secret_store(const std::string& app_identifier,
                                               const std::filesystem::path& data_directory);

}  // namespace talvero::plugins::keychain
