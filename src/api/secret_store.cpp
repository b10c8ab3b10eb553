/*
 * Picks where secrets are kept: the Secret Service when connecting to it succeeds, otherwise the
 * file secrets.json in the data directory, with a note on standard error.
 */
#include "api/secret_store.hpp"

#include <iostream>

#include "api/file_secret_store.hpp"
#include "api/secret_service_store.hpp"

namespace talvero::api {

std::unique_ptr<SecretStore> open_secret_store(const std::string& app_identifier,
                                               const std::filesystem::path& data_directory) {
    if (auto service = connect_secret_service(app_identifier)) return service;
    std::cerr << "No Secret Service available; keeping credentials in a private file in the data directory\n";
    return std::make_unique<FileSecretStore>(data_directory / "secrets.json");
}

}  // namespace talvero::api
