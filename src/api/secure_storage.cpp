/*
 * Keeps one credential record split over two places: the two secrets in the host's secret store
 * and the selected model in a JSON file. Reads parse the file and then fill in the secrets; a file
 * that still holds a secret is served as it stands and migrated on the way. Saves and removals
 * load the record, change a copy through member_for and hand it to write_storage, which updates
 * the secret store before the file. The four commands that touch the record hold one mutex from
 * the path lookup to the end; the helpers do not lock.
 */
#include "api/secure_storage.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "common/atomic_file.hpp"
#include "common/json_read.hpp"
#include "common/json_write.hpp"
#include "common/strict_json.hpp"

namespace talvero::api {

namespace {

constexpr const char* kFileName = "secure_storage.json";

// Not recursive: a function that holds it must not call another that locks it, such as
// secure_storage_get from get_stored_credentials.
std::mutex& storage_mutex() {
    static std::mutex mutex;
    return mutex;
}

// "The file's metadata cannot be read" covers a missing file and one behind a directory without access.
bool metadata_readable(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

Result<std::string> read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return error("Failed to read storage file: " + std::string(std::strerror(errno)));
    std::stringstream text;
    text << in.rdbuf();
    // An empty file passes this check: inserting no characters sets the fail bit on the string
    // stream, not on the file, and the result is an empty text.
    if (in.bad()) return error("Failed to read storage file: " + std::string(std::strerror(errno)));
    return text.str();
}

bool holds_secrets(const SecureStorage& record) { return record.license_key || record.instance_id; }

// One secret field of the record and its name in the secret store.
struct SecretField {
    std::string_view name;
    // A pointer to member, so one loop can read, compare and write either secret.
    std::optional<std::string> SecureStorage::*member;
};
constexpr SecretField kSecretFields[] = {{kLicenseKeyEntry, &SecureStorage::license_key},
                                         {kInstanceIdEntry, &SecureStorage::instance_id}};

// A failure on the second secret leaves the record half filled, so callers return the error and
// drop the record.
Result<void> fill_secrets(plugins::keychain::SecretStore& secrets, SecureStorage& record) {
    for (const auto& secret : kSecretFields) {
        auto value = secrets.get(std::string(secret.name));
        if (!value) return error("Failed to read storage file: " + value.error());
        record.*secret.member = std::move(value.value());
    }
    return {};
}

// Stores the record: its secrets (where they changed) in the secret store, the rest in the file.
Result<void> write_storage(ApiHost& host, const std::filesystem::path& path, const SecureStorage& record,
                           const std::optional<SecureStorage>& stored_secrets) {
    for (const auto& secret : kSecretFields) {
        const auto& value = record.*secret.member;
        // With stored_secrets given, an equal value costs no call: if the service key is unchanged
        // and the instance id went from a value to none, the single call is a remove. Without
        // stored_secrets both entries are set or removed.
        if (stored_secrets && (*stored_secrets).*secret.member == value) continue;
        auto changed = value ? host.secrets().set(std::string(secret.name), *value)
                             : host.secrets().remove(std::string(secret.name));
        if (!changed) return error("Failed to write storage file: " + changed.error());
    }
    // Reached only once both secrets are dealt with. Writing the file first could erase clear-text
    // secrets that the store then fails to take.
    SecureStorage file_record{std::nullopt, std::nullopt, record.selected_Talvero_model};
    auto written = write_file_atomically(path, to_json_text(write_record(file_record)));
    if (!written) return error("Failed to write storage file: " + written.error());
    return {};
}

// A file that still holds the secrets in the clear hands them to the secret store and keeps only nulls.
// Should the secret store fail, the file is left as it is and its values serve this read.
void migrate_secrets(ApiHost& host, const std::filesystem::path& path, const SecureStorage& record) {
    (void)write_storage(host, path, record, std::nullopt);
}

// The stored record as the commands see it, or none when there is no file.
Result<std::optional<SecureStorage>> load_storage(ApiHost& host, const std::filesystem::path& path) {
    if (!metadata_readable(path)) return std::optional<SecureStorage>();
    auto text = read_text(path);
    if (!text) return Error{text.error()};
    auto record = parse_record<SecureStorage>(*text);
    if (!record) return error("Failed to parse storage file: " + record.error());
    // One secret in the file is enough to take this path. The record returned is the one parsed
    // from the file, whether or not the migration succeeded.
    if (holds_secrets(*record)) {
        migrate_secrets(host, path, *record);
        return std::optional<SecureStorage>(std::move(record.value()));
    }
    if (auto filled = fill_secrets(host.secrets(), *record); !filled) return Error{filled.error()};
    return std::optional<SecureStorage>(std::move(record.value()));
}

// A null result marks an unknown key; callers must test for it before applying the pointer to a
// record.
std::optional<std::string> SecureStorage::*member_for(std::string_view key) {
    if (key == kLicenseKeyEntry) return &SecureStorage::license_key;
    if (key == kInstanceIdEntry) return &SecureStorage::instance_id;
    if (key == kSelectedModelEntry) return &SecureStorage::selected_Talvero_model;
    return nullptr;
}

}  // namespace

// Takes no lock, so the commands can call it while they hold the mutex.
Result<std::filesystem::path> get_secure_storage_path(ApiHost& host) {
    auto directory = host.app_data_directory();
    if (!directory) return error("Failed to get app data directory: " + directory.error());
    if (auto created = create_private_directories(*directory); !created) {
        return error("Failed to create app data directory: " + created.error());
    }
    return *directory / kFileName;
}

Result<StorageResult> secure_storage_get(ApiHost& host) {
    std::lock_guard lock(storage_mutex());
    auto path = get_secure_storage_path(host);
    if (!path) return Error{path.error()};
    auto stored = load_storage(host, *path);
    if (!stored) return Error{stored.error()};
    return stored->value_or(StorageResult{});
}

Result<void> secure_storage_save(ApiHost& host, const std::vector<StorageItem>& items) {
    std::lock_guard lock(storage_mutex());
    auto path = get_secure_storage_path(host);
    if (!path) return Error{path.error()};

    // Unlike a read, a save starts afresh from a file that does not read: the save is the user's repair.
    // Only secrets read back from the secret store are known to be there already; all others are written.
    SecureStorage before;
    bool secrets_in_store = false;
    if (metadata_readable(*path)) {
        auto text = read_text(*path);
        if (!text) return Error{text.error()};
        if (auto record = parse_record<SecureStorage>(*text)) {
            before = std::move(record.value());
            if (!holds_secrets(before)) {
                // A store that cannot be read ends the save here; going on could treat its secrets
                // as absent and remove them.
                if (auto filled = fill_secrets(host.secrets(), before); !filled) return Error{filled.error()};
                secrets_in_store = true;
            }
        }
    }

    SecureStorage after = before;
    // Items apply in order, so a repeated key ends with its last value. An unknown key ends the
    // save before write_storage, leaving file and secret store as they were.
    for (const auto& item : items) {
        auto member = member_for(item.key);
        if (member == nullptr) return error("Invalid storage key: " + item.key);
        after.*member = item.value;
    }
    return write_storage(host, *path, after, secrets_in_store ? std::optional(before) : std::nullopt);
}

Result<void> secure_storage_remove(ApiHost& host, const std::vector<std::string>& keys) {
    std::lock_guard lock(storage_mutex());
    auto path = get_secure_storage_path(host);
    if (!path) return Error{path.error()};
    if (!metadata_readable(*path)) return {};
    auto stored = load_storage(host, *path);
    if (!stored) return Error{stored.error()};
    SecureStorage after = stored->value_or(SecureStorage{});
    for (const auto& key : keys) {
        auto member = member_for(key);
        if (member == nullptr) return error("Invalid storage key: " + key);
        after.*member = std::nullopt;
    }
    // Passing none rewrites both entries. load_storage does not say whether its values came from
    // the file or the store, and after a failed migration the store may still lack them.
    return write_storage(host, *path, after, std::nullopt);
}

Result<StoredCredentials> get_stored_credentials(ApiHost& host) {
    std::lock_guard lock(storage_mutex());
    auto path = get_secure_storage_path(host);
    if (!path) return Error{path.error()};
    if (!metadata_readable(*path)) {
        return error("No stored credentials found. Please set up your license key first.");
    }
    auto stored = load_storage(host, *path);
    if (!stored) return Error{stored.error()};
    const SecureStorage& record = **stored;
    if (!record.license_key)
        return error("No license key found in storage. Please set up your license key first.");
    if (!record.instance_id)
        return error("No instance id found in storage. Please set up your license key first.");
    StoredCredentials credentials{*record.license_key, *record.instance_id, std::nullopt};
    if (record.selected_Talvero_model) {
        // The model is JSON text held inside a JSON string, so it takes a second parse.
        if (auto model = parse_record<Model>(*record.selected_Talvero_model))
            credentials.selected_model = *model;
    }
    return credentials;
}

}  // namespace talvero::api
