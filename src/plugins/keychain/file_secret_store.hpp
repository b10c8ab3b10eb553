#pragma once

#include <filesystem>
#include <mutex>

#include "plugins/keychain/secret_store.hpp"

namespace talvero::plugins::keychain {

// Secrets as one JSON object in a file readable by the user alone, replaced atomically on every change.
// The fallback for machines without a Secret Service (headless sessions, no D-Bus).
class FileSecretStore final : public SecretStore {
public:
    explicit FileSecretStore(std::filesystem::path file);

    Result<std::optional<std::string>> get(const std::string& name) override;
    Result<void> set(const std::string& name, const std::string& secret) override;
    Result<void> remove(const std::string& name) override;

private:
    std::filesystem::path file_;
    std::mutex mutex_;
};

}  // namespace talvero::plugins::keychain
