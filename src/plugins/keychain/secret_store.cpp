#include "plugins/keychain/secret_store.hpp"

#include "common/log.hpp"
#include "plugins/keychain/file_secret_store.hpp"
#include "plugins/keychain/secret_service_store.hpp"

namespace talvero::plugins::keychain {

std::unique_ptr<SecretStore> open_secret_store(const std::string& app_identifier,
                                               const std::filesystem::path& data_directory) {
    if (auto service = connect_secret_service(app_identifier)) return service;
    log_line("No Secret Service available; keeping credentials in a private file in the data directory");
    return std::make_unique<FileSecretStore>(data_directory / "secrets.json");
}

}  // namespace talvero::plugins::keychain
