#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/api_host.hpp"
#include "api/records.hpp"
#include "common/result.hpp"

// The credential file secure_storage.json in the application data directory, and its three commands.
// The service key and the instance id live in the secret store: the file keeps all three keys with those two
// always null. A file written before that, still holding them, is moved over on first use. One process-wide
// lock spans each read-change-write, so overlapping saves keep each other's changes.

namespace talvero::api {

// The storage keys that secure_storage_save and secure_storage_remove accept.
inline constexpr std::string_view kLicenseKeyEntry = "license_key";
inline constexpr std::string_view kInstanceIdEntry = "instance_id";
inline constexpr std::string_view kSelectedModelEntry = "selected_Talvero_model";

// The file's path; creates the data directory (0700, with its parents) on every call.
Result<std::filesystem::path> get_secure_storage_path(ApiHost& host);

Result<StorageResult> secure_storage_get(ApiHost& host);
Result<void> secure_storage_save(ApiHost& host, const std::vector<StorageItem>& items);
Result<void> secure_storage_remove(ApiHost& host, const std::vector<std::string>& keys);

// The credentials every hosted request carries. A missing file, service key or instance id is an error;
// a selected model text that does not read as a Model is no selection.
struct StoredCredentials {
    std::string license_key;
    std::string instance_id;
    std::optional<Model> selected_model;
};

Result<StoredCredentials> get_stored_credentials(ApiHost& host);

}  // namespace talvero::api
