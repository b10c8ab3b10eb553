#include "db/open_database.hpp"

#include <system_error>

#include "db/migrator.hpp"

namespace talvero::db {

namespace {

// Foreign keys are off by default and the pragma is ignored inside a transaction, so it is set on every new
// connection before anything else runs. Recursive triggers stay off: the updated_at triggers update their own
// table and rely on not firing themselves again. WAL lets a long read run beside writes from another process,
// and a waiting writer retries for a while instead of failing at once.
constexpr const char* kConnectionSettings =
    "PRAGMA foreign_keys = ON;"
    "PRAGMA recursive_triggers = OFF;"
    "PRAGMA busy_timeout = 5000;"
    "PRAGMA journal_mode = WAL;";

Result<void> create_private_directory(const std::filesystem::path& directory) {
    std::error_code failure;
    if (directory.empty() || std::filesystem::is_directory(directory, failure)) {
        return {};
    }
    std::filesystem::create_directories(directory, failure);
    if (failure) {
        return error("Failed to create " + directory.string() + ": " + failure.message());
    }
    // Conversations and notes about customers are nobody else's business on a shared machine.
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, failure);
    return {};
}

}  // namespace

Result<Connection> open_database(const std::filesystem::path& file, std::span<const Migration> migrations) {
    if (auto directory = create_private_directory(file.parent_path()); !directory) {
        return error(directory.error());
    }
    auto connection = Connection::open(file);
    if (!connection) {
        return connection;
    }
    if (auto configured = connection->run_script(kConnectionSettings); !configured) {
        return error("Failed to configure database " + file.string() + ": " + configured.error());
    }
    if (auto migrated = apply_migrations(*connection, migrations); !migrated) {
        return error(migrated.error());
    }
    return connection;
}

}  // namespace talvero::db
